# Path drawing figures: what one finger movement costs the field input and the path builder.
add_executable(paths_bench ${CMAKE_CURRENT_LIST_DIR}/paths_bench.cpp)
ironvale_link(paths_bench paths units gamecore)
target_link_libraries(paths_bench PRIVATE benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(paths_bench PRIVATE IRONVALE_PATHS_DATA="${PROJECT_SOURCE_DIR}/tests/paths/data")
# The shared stand-in unit lives with the tests.
target_include_directories(paths_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)

# The enemy listener's check, ten times a second for every unit: its cost and its allocations.
add_executable(enemies_listener_bench ${CMAKE_CURRENT_LIST_DIR}/enemies_listener_bench.cpp)
ironvale_link(enemies_listener_bench units gamecore paths)
target_link_libraries(enemies_listener_bench PRIVATE benchmark::benchmark benchmark::benchmark_main)
# The shared stand-in unit lives with the tests.
target_include_directories(enemies_listener_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)

# The shipped battle content: the boot scene with its pools, and fight frames taking pooled effects.
add_executable(content_bench ${CMAKE_CURRENT_LIST_DIR}/content_bench.cpp)
ironvale_link(content_bench level_objects framework audio units)
target_link_libraries(content_bench PRIVATE benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(content_bench PRIVATE IRONVALE_SHIPPED_ASSETS="${PROJECT_SOURCE_DIR}/assets")
target_include_directories(content_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)

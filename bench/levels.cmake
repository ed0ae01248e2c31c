# A whole scripted playthrough of a shipped level, headless, as `ironvale sim --level` plays it.
add_executable(level_playthrough_bench ${CMAKE_CURRENT_LIST_DIR}/level_playthrough_bench.cpp)
ironvale_link(level_playthrough_bench app)
get_property(all_modules GLOBAL PROPERTY IRONVALE_MODULES_BUILT)
ironvale_link(level_playthrough_bench ${all_modules})
target_link_libraries(level_playthrough_bench PRIVATE benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(level_playthrough_bench PRIVATE IRONVALE_SHIPPED_ASSETS="${PROJECT_SOURCE_DIR}/assets"
    IRONVALE_LEVEL_SCRIPTS="${PROJECT_SOURCE_DIR}/tests/levels")

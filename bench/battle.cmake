# A whole battle headless: N player units walk their paths into N enemies on a 40 × 40 field with
# pillars and fight it out. Game seconds per wall second and peak memory, as counters.
add_executable(battle_bench ${CMAKE_CURRENT_LIST_DIR}/battle_bench.cpp)
ironvale_link(battle_bench app units customizer gamecore paths level_objects framework animation render audio prefs)
target_link_libraries(battle_bench PRIVATE benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(battle_bench PRIVATE IRONVALE_SHIPPED_ASSETS="${PROJECT_SOURCE_DIR}/assets")

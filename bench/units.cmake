# Unit figures: arrows in flight through a crowd.
add_executable(units_bench ${CMAKE_CURRENT_LIST_DIR}/projectiles_bench.cpp)
ironvale_link(units_bench units)
target_link_libraries(units_bench PRIVATE benchmark::benchmark benchmark::benchmark_main)

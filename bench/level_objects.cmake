# Gate figures: the bake of a level with gates, one gate switched in play, a path past a gate.
add_executable(level_objects_bench ${CMAKE_CURRENT_LIST_DIR}/level_objects_bench.cpp)
ironvale_link(level_objects_bench level_objects units gamecore)
target_link_libraries(level_objects_bench PRIVATE benchmark::benchmark benchmark::benchmark_main)

# Physics and navigation figures: overlap queries among unit colliders, a long path, the crowd
# update and the bake of a level.
add_executable(physics_bench
    ${CMAKE_CURRENT_LIST_DIR}/physics_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/navigation_bench.cpp)
ironvale_link(physics_bench navigation)
target_link_libraries(physics_bench PRIVATE benchmark::benchmark benchmark::benchmark_main)

# Path kit: what the path builder pays on every drag point.
add_executable(bezier_bench ${CMAKE_CURRENT_LIST_DIR}/bezier_bench.cpp)
ironvale_link(bezier_bench bezier)
target_link_libraries(bezier_bench PRIVATE benchmark::benchmark benchmark::benchmark_main)

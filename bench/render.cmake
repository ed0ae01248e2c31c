# Frames per second of a full field with shadows and an interface layer (offscreen GL).
add_executable(render_bench render_bench.cpp)
ironvale_link(render_bench render ui)
target_link_libraries(render_bench PRIVATE benchmark::benchmark benchmark::benchmark_main)

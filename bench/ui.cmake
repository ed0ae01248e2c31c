# Interface: canvas layout and pointer hit-testing, paid every frame.
add_executable(ui_bench ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp)
ironvale_link(ui_bench ui)
target_link_libraries(ui_bench PRIVATE benchmark::benchmark benchmark::benchmark_main)

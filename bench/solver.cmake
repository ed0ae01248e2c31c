# The level solver's playthroughs per second, on one core and on all of them.
add_executable(solver_bench ${CMAKE_CURRENT_LIST_DIR}/solver_bench.cpp)
ironvale_link(solver_bench solver)
target_link_libraries(solver_bench PRIVATE benchmark::benchmark benchmark::benchmark_main)
add_dependencies(solver_bench ironvale)
target_compile_definitions(solver_bench PRIVATE IRONVALE_SHIPPED_ASSETS="${PROJECT_SOURCE_DIR}/assets"
    IRONVALE_PROGRAM="$<TARGET_FILE:ironvale>")

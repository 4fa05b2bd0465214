# History benchmark: build/<dir>/history_bench [days]
add_executable(history_bench bench/history.cpp)
target_link_libraries(history_bench PRIVATE torvane_history)

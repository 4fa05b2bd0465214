# Proxy overhead benchmark: build/<dir>/proxy_overhead_bench [requests-per-round] [rounds]
add_executable(proxy_overhead_bench bench/proxy_overhead.cpp)
target_link_libraries(proxy_overhead_bench PRIVATE torvane_services)

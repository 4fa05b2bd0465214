# HTTP proxy tests: pure tables plus a real libsoup server on loopback over TLS.
include(GoogleTest)
add_executable(http_tests
  host/tests/http_allow_list_test.cpp
  host/tests/http_headers_test.cpp
  host/tests/http_wire_test.cpp
  host/tests/http_proxy_test.cpp
  host/tests/http_peers_test.cpp
  host/tests/http_limits_test.cpp
  host/tests/http_probe_checks_test.cpp
  host/tests/net_checks_test.cpp
  host/tests/support/dated_certificates.cpp
  host/tests/support/http_test_ca.cpp
  host/tests/support/http_test_server.cpp
  host/tests/support/raw_http_server.cpp)
target_include_directories(http_tests PRIVATE host/tests)
target_link_libraries(http_tests PRIVATE torvane_services torvane_gtest_main)
gtest_discover_tests(http_tests DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES PROPERTIES TIMEOUT 60)

# The proxy's benchmark links the same code as its tests.
include(${CMAKE_SOURCE_DIR}/bench/proxy_overhead.cmake)

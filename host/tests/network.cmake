# Network state for the page: the change filter, and network.watch through a real view on a
# private display.
include(GoogleTest)
add_executable(network_tests host/tests/network_test.cpp)
target_include_directories(network_tests PRIVATE host/tests)
target_link_libraries(network_tests PRIVATE torvane_services torvane_gtest_main)
add_test(NAME network_tests
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" -- $<TARGET_FILE:network_tests>)
set_tests_properties(network_tests PROPERTIES TIMEOUT 60)

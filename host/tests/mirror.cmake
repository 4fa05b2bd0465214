# The user-data mirror: atomic replacement, a full and a read-only file system of the test's own
# (a mount namespace; skipped where none can be made), and the commands' allow-list and bounds.
include(GoogleTest)
add_executable(mirror_tests host/tests/mirror_store_test.cpp)
target_include_directories(mirror_tests PRIVATE host/tests)
target_link_libraries(mirror_tests PRIVATE torvane_services torvane_gtest_main)
gtest_discover_tests(mirror_tests DISCOVERY_TIMEOUT 30)

# The local storage's write-ahead logs checkpointed before WebKit opens them (SQLite databases
# the test writes, one left by a process that ends without closing it).
include(GoogleTest)
add_executable(checkpoint_tests host/tests/app_checkpoint_test.cpp)
target_include_directories(checkpoint_tests PRIVATE host/tests)
target_link_libraries(checkpoint_tests PRIVATE torvane_app torvane_gtest_main)
gtest_discover_tests(checkpoint_tests DISCOVERY_TIMEOUT 30)

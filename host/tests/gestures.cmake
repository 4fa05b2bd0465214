# Which downloads the user's gesture started: the view guard's rule, from tables.
include(GoogleTest)
add_executable(view_gesture_tests host/tests/view_gesture_test.cpp)
target_link_libraries(view_gesture_tests PRIVATE torvane_bridge torvane_gtest_main)
gtest_discover_tests(view_gesture_tests DISCOVERY_TIMEOUT 30)

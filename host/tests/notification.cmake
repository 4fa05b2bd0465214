# Desktop notifications on a private session bus, and the page's Notification interface.
include(GoogleTest)
add_executable(notification_tests host/tests/notification_test.cpp)
target_link_libraries(notification_tests PRIVATE torvane_core torvane_gtest_main)
add_test(NAME notification_tests
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" -- $<TARGET_FILE:notification_tests>)
set_tests_properties(notification_tests PROPERTIES TIMEOUT 60)

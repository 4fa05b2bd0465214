# Desktop notifications on a private session bus, and the page's Notification interface.
include(GoogleTest)
add_executable(notification_tests host/tests/notification_test.cpp)
target_include_directories(notification_tests PRIVATE host/tests)
target_link_libraries(notification_tests PRIVATE torvane_services torvane_gtest_main)
add_test(NAME notification_tests
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" -- $<TARGET_FILE:notification_tests>)
set_tests_properties(notification_tests PROPERTIES TIMEOUT 60)

# Clicks on them reaching a page in a real view. A binary of its own: a JavaScript context made
# outside WebKit (the Notification tests above) keeps a later web view from loading.
add_executable(notification_click_tests host/tests/notification_click_test.cpp)
target_include_directories(notification_click_tests PRIVATE host/tests)
target_link_libraries(notification_click_tests PRIVATE torvane_services torvane_gtest_main)
add_test(NAME notification_click_tests
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" -- $<TARGET_FILE:notification_click_tests>)
set_tests_properties(notification_click_tests PROPERTIES TIMEOUT 60)

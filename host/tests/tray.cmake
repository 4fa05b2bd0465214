# Tray: the real program under Xvfb + openbox, driven over D-Bus as a tray host would; and the
# item's watcher registration and icon encoding in-process.
add_test(NAME tray_desktop
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" --wm --
          "${CMAKE_SOURCE_DIR}/host/tests/tray_test.sh" $<TARGET_FILE:torvane>)
set_tests_properties(tray_desktop PROPERTIES TIMEOUT 180)

add_executable(tray_item_test host/tests/tray_item_test.cpp)
target_link_libraries(tray_item_test PRIVATE torvane_tray torvane_gtest_main)
add_test(NAME tray_item
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" --
          $<TARGET_FILE:tray_item_test>)
set_tests_properties(tray_item PROPERTIES TIMEOUT 120)

# The tray's state from the document: decoding, menu rows, and the round over a private bus
# through a real view.
add_executable(tray_state_tests host/tests/tray_state_test.cpp)
target_include_directories(tray_state_tests PRIVATE host/tests)
target_link_libraries(tray_state_tests PRIVATE torvane_tray torvane_gtest_main)
add_test(NAME tray_state_tests
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" --
          $<TARGET_FILE:tray_state_tests>)
set_tests_properties(tray_state_tests PROPERTIES TIMEOUT 120)

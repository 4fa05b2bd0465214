# One program per session: two starts of the real program on one private bus and display.
add_test(NAME single_instance
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" --wm --
          "${CMAKE_SOURCE_DIR}/host/tests/instance_test.sh" $<TARGET_FILE:torvane>)
set_tests_properties(single_instance PROPERTIES TIMEOUT 180)

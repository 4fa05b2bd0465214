# The desktop session's services: the start-at-login entry, and the sleep watch against a
# stand-in logind, through a real view on a private display.
include(GoogleTest)
add_executable(session_services_tests host/tests/session_services_test.cpp)
target_include_directories(session_services_tests PRIVATE host/tests)
target_link_libraries(session_services_tests PRIVATE torvane_services torvane_gtest_main)
add_test(NAME session_services_tests
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" --
          $<TARGET_FILE:session_services_tests>)
set_tests_properties(session_services_tests PROPERTIES TIMEOUT 60)

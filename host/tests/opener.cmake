# URL opener: scope table, and opening through a recorded default handler in a private session.
include(GoogleTest)
add_executable(opener_tests host/tests/opener_test.cpp)
target_include_directories(opener_tests PRIVATE host/tests)
target_link_libraries(opener_tests PRIVATE torvane_services torvane_gtest_main)
add_test(NAME opener_tests
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" -- $<TARGET_FILE:opener_tests>)
set_tests_properties(opener_tests PROPERTIES TIMEOUT 60)

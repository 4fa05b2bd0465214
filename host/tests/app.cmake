# The real host binary under a private X display: the same main() and core as `torvane`, with a
# small probing document in its asset table instead of the dashboard. Built for tests only.
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/generated/e2e_asset_table_data.cpp"
  COMMAND embed_assets "${CMAKE_SOURCE_DIR}/host/tests/e2e_document"
          "${CMAKE_BINARY_DIR}/generated/e2e_asset_table_data.cpp"
  DEPENDS embed_assets "${CMAKE_SOURCE_DIR}/host/tests/e2e_document/index.html"
          "${CMAKE_SOURCE_DIR}/host/tests/e2e_document/probe.js"
  COMMENT "Packing the end-to-end probe document"
  VERBATIM)
add_executable(torvane_e2e_host host/src/main.cpp "${CMAKE_BINARY_DIR}/generated/e2e_asset_table_data.cpp")
target_link_libraries(torvane_e2e_host PRIVATE torvane_app)

add_test(NAME app_end_to_end
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" --wm --keyring --
          "${CMAKE_SOURCE_DIR}/host/tests/app_e2e.sh" "$<TARGET_FILE:torvane_e2e_host>")
set_tests_properties(app_end_to_end PROPERTIES TIMEOUT 180)

# The real program: its start, its window's manners and the web content sandbox.
add_test(NAME app_window_end_to_end
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" --wm --keyring --
          "${CMAKE_SOURCE_DIR}/host/tests/app_window_e2e.sh" "$<TARGET_FILE:torvane>"
          "${PROJECT_VERSION}")
set_tests_properties(app_window_end_to_end PROPERTIES TIMEOUT 180)

include(GoogleTest)
add_executable(app_tests host/tests/app_downloads_test.cpp host/tests/app_profile_test.cpp
  host/tests/app_window_test.cpp)
target_include_directories(app_tests PRIVATE host/tests)
target_link_libraries(app_tests PRIVATE torvane_app torvane_gtest_main)
gtest_discover_tests(app_tests DISCOVERY_TIMEOUT 30)

# The main window with a real web view, on a private display.
add_executable(app_view_tests host/tests/app_view_test.cpp)
target_include_directories(app_view_tests PRIVATE host/tests)
target_link_libraries(app_view_tests PRIVATE torvane_app torvane_gtest_main)
add_test(NAME app_view_tests
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" -- $<TARGET_FILE:app_view_tests>)
set_tests_properties(app_view_tests PROPERTIES TIMEOUT 120)

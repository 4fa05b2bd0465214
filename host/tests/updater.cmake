# Update service tests: pure tables (manifest, semver, minisign with real signatures, install
# steps) and the download → verify → install path against a loopback TLS server.
# A build without the update service has none of it to test.
if(NOT TORVANE_UPDATER)
  return()
endif()
include(GoogleTest)
add_executable(updater_tests
  host/tests/updater_test.cpp
  host/tests/updater_download_test.cpp
  host/tests/support/minisign_tool.cpp
  host/tests/support/http_test_ca.cpp
  host/tests/support/http_test_server.cpp)
target_include_directories(updater_tests PRIVATE host/tests)
target_link_libraries(updater_tests PRIVATE torvane_updater torvane_gtest_main)
gtest_discover_tests(updater_tests DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120)

# The real host binary, with a document that drives check → download → install → restart.
set(UPDATER_E2E_DOCUMENT "${CMAKE_SOURCE_DIR}/host/tests/updater_e2e_document")
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/generated/updater_e2e_asset_table_data.cpp"
  COMMAND embed_assets "${UPDATER_E2E_DOCUMENT}"
          "${CMAKE_BINARY_DIR}/generated/updater_e2e_asset_table_data.cpp"
  DEPENDS embed_assets "${UPDATER_E2E_DOCUMENT}/index.html" "${UPDATER_E2E_DOCUMENT}/probe.js"
  COMMENT "Packing the updater's end-to-end document"
  VERBATIM)
add_executable(torvane_updater_e2e_host host/src/main.cpp
               "${CMAKE_BINARY_DIR}/generated/updater_e2e_asset_table_data.cpp")
target_link_libraries(torvane_updater_e2e_host PRIVATE torvane_app)
add_test(NAME updater_end_to_end
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" --wm --
          "${CMAKE_SOURCE_DIR}/host/tests/updater_e2e.sh" "$<TARGET_FILE:torvane_updater_e2e_host>"
          "${CMAKE_SOURCE_DIR}")
set_tests_properties(updater_end_to_end PROPERTIES TIMEOUT 180)

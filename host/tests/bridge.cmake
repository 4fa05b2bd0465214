# Bridge: message decoding, command registry texts, navigation rules, the text the host writes
# into the page, and the injected bridge script run in JavaScriptCore; with them the result type
# of glib/ the bridge answers with.
include(GoogleTest)
add_executable(bridge_tests host/tests/bridge_test.cpp host/tests/glib_result_test.cpp)
target_link_libraries(bridge_tests PRIVATE torvane_bridge torvane_gtest_main)
gtest_discover_tests(bridge_tests DISCOVERY_TIMEOUT 30)

# The same bridge in a real web view, on a private display.
add_executable(bridge_view_tests host/tests/bridge_view_test.cpp
  host/tests/support/raw_http_server.cpp)
target_include_directories(bridge_view_tests PRIVATE host/tests)
target_link_libraries(bridge_view_tests PRIVATE torvane_services torvane_gtest_main)
add_test(NAME bridge_view_tests
  COMMAND "${CMAKE_SOURCE_DIR}/host/tests/support/headless-session.sh" -- $<TARGET_FILE:bridge_view_tests>)
set_tests_properties(bridge_view_tests PROPERTIES TIMEOUT 120)

# Every registered command against config/bridge-contract.json: the same names, the grants, and
# exactly the declared arguments refused with the declared texts.
add_executable(bridge_contract_tests host/tests/bridge_contract_test.cpp)
target_include_directories(bridge_contract_tests PRIVATE host/tests)
target_link_libraries(bridge_contract_tests PRIVATE torvane_app torvane_gtest_main)
add_test(NAME bridge_contract_tests COMMAND $<TARGET_FILE:bridge_contract_tests>)
set_tests_properties(bridge_contract_tests PROPERTIES TIMEOUT 60)

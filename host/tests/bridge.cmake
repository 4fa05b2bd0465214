# Bridge: message decoding, command registry texts, navigation rules, the text the host writes
# into the page, and the injected bridge script run in JavaScriptCore.
include(GoogleTest)
add_executable(bridge_tests host/tests/bridge_test.cpp)
target_link_libraries(bridge_tests PRIVATE torvane_core GTest::gtest_main)
gtest_discover_tests(bridge_tests DISCOVERY_TIMEOUT 30)

# Asset table: path resolution and decompression, from tables.
include(GoogleTest)
add_executable(assets_tests host/tests/assets_test.cpp)
target_link_libraries(assets_tests PRIVATE torvane_assets torvane_gtest_main)
gtest_discover_tests(assets_tests DISCOVERY_TIMEOUT 30)

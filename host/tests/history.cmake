# The history room: its SQLite store (buckets and percentiles, retention, a damaged file moved
# aside, incidents, deployment outcomes) and its commands (bounds, hostile arguments, exports).
include(GoogleTest)
add_executable(history_tests host/tests/history_store_test.cpp host/tests/history_service_test.cpp)
target_include_directories(history_tests PRIVATE host/tests)
target_link_libraries(history_tests PRIVATE torvane_history torvane_gtest_main)
gtest_discover_tests(history_tests DISCOVERY_TIMEOUT 30)
include(${CMAKE_SOURCE_DIR}/bench/history.cmake)

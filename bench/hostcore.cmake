# Start-up, memory and bridge benchmarks; scripts/bench.sh runs them under a private display.
add_executable(first_paint_bench bench/first_paint.cpp)
target_link_libraries(first_paint_bench PRIVATE PkgConfig::DEPS)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(first_paint_bench PRIVATE PkgConfig::X11)

add_executable(baseline_webview_bench bench/baseline_webview.cpp)
target_link_libraries(baseline_webview_bench PRIVATE PkgConfig::DEPS)

add_executable(bridge_roundtrip_bench bench/bridge_roundtrip.cpp)
target_link_libraries(bridge_roundtrip_bench PRIVATE torvane_app)

# libFuzzer targets over the pure parts the page or the network can reach (clang only; see
# scripts/fuzz.sh). They build the few sources they need, not the whole core, so no document or
# web view is involved.
set(FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
               -fno-omit-frame-pointer)
add_library(torvane_fuzz_core STATIC
  host/src/assets/asset_table.cpp
  host/src/bridge/call_message.cpp
  host/src/bridge/command_registry.cpp
  host/src/bridge/js_value.cpp
  host/src/bridge/navigation_rules.cpp
  host/src/bridge/page_script_text.cpp
  host/src/bridge/utf8_text.cpp
  host/src/bridge/web_bridge.cpp
  host/src/services/http_allow_list.cpp
  host/src/services/http_headers.cpp
  host/src/services/http_status.cpp
  host/src/services/http_wire.cpp
  host/src/updater/minisign.cpp
  host/src/updater/release_manifest.cpp
  host/src/updater/semver.cpp)
# The rooms' own header folders (see the top CMakeLists.txt), so these sources see what they do in
# their rooms' libraries.
foreach(room glib bridge assets services updater)
  target_include_directories(torvane_fuzz_core PUBLIC "${TORVANE_ROOMS_DIR}/${room}")
endforeach()
target_link_libraries(torvane_fuzz_core PUBLIC PkgConfig::DEPS nlohmann_json::nlohmann_json)
target_compile_options(torvane_fuzz_core PUBLIC ${FUZZ_FLAGS})
target_compile_definitions(torvane_fuzz_core PUBLIC TORVANE_VERSION="${PROJECT_VERSION}")

foreach(target fuzz_asset_path fuzz_url fuzz_call_message fuzz_release_manifest
               fuzz_minisign)
  add_executable(${target} host/fuzz/${target}.cpp)
  target_link_libraries(${target} PRIVATE torvane_fuzz_core)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
endforeach()

// The update service's settings: the built-in ones from config/updater.json, or, for tests and
// private release channels, a file of the same shape named by TORVANE_UPDATER_CONFIG.
//   {"manifestUrl": "https://…", "publicKey": "<Base64 of a minisign public key file>",
//    "caFile": "<optional PEM file of the authorities a private release server uses>"}
#pragma once

#include <string>
#include <string_view>

#include "glib/result.hpp"

namespace torvane::updater {

struct UpdaterSettings {
  std::string manifest_url;
  std::string public_key;  // Base64 of a minisign public key file
  // PEM file of the authorities trusted for the release server instead of the system's, for a
  // private release channel; empty: the system's trust store.
  std::string ca_file;
};

inline constexpr const char* kSettingsOverrideVariable = "TORVANE_UPDATER_CONFIG";

glib::Result<UpdaterSettings> parse_updater_settings(std::string_view json);

// `override_path` null or empty: the built-in settings.
glib::Result<UpdaterSettings> load_updater_settings(const char* override_path);

}  // namespace torvane::updater

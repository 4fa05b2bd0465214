// The update service's settings: the built-in ones from config/updater.json, or, for tests and
// private release channels, a file of the same shape named by TORVANE_UPDATER_CONFIG.
//   {"manifestUrl": "https://…", "publicKey": "<Base64 of a minisign public key file>",
//    "caFile": "<optional PEM file of the authorities a private release server uses>"}
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "app/app_config.hpp"

namespace torvane::updater {

inline constexpr const char* kSettingsOverrideVariable = "TORVANE_UPDATER_CONFIG";

std::variant<app::UpdaterSettings, std::string> parse_updater_settings(std::string_view json);

// `override_path` null or empty: the built-in settings.
std::variant<app::UpdaterSettings, std::string> load_updater_settings(const char* override_path);

}  // namespace torvane::updater

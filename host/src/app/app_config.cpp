#include "app/app_config.hpp"

#include <cstdlib>
#include <iterator>

#include "bridge/bridge_contract.generated.hpp"

namespace torvane::app {

namespace {

constexpr std::string_view kDevServerOrigin = "http://localhost:1420";

}  // namespace

// The contract marks which commands need a grant; the main window is granted all of them.
bridge::CapabilitySet main_window_capabilities() {
  return {std::begin(bridge::kGrantedCommands), std::end(bridge::kGrantedCommands)};
}

glib::Result<AppConfig> build_config(const ConfigInputs& inputs) {
  if (!inputs.dev_server && !inputs.asset_table_has_entry_document) {
    return glib::Fail{std::string("the asset table holds no index.html")};
  }
  if (inputs.user_data_dir.empty() || inputs.user_cache_dir.empty()) {
    return glib::Fail{std::string("no user data or cache directory is known")};
  }

  AppConfig config;
  config.version = TORVANE_VERSION;
  config.identifier = std::string(kAppIdentifier);
  config.document_origin = std::string(inputs.dev_server ? kDevServerOrigin : kAssetOrigin);
  config.start_url = config.document_origin + "/" + config.window.document;
#ifdef TORVANE_UPDATER
  auto updater = updater::load_updater_settings(std::getenv(updater::kSettingsOverrideVariable));
  if (!updater) return glib::Fail{std::move(updater).error()};
  config.updater = std::move(updater).value();
#endif
  config.capabilities = main_window_capabilities();
  config.data_dir = inputs.user_data_dir / "torvane";
  config.cache_dir = inputs.user_cache_dir / "torvane";
  if (!inputs.user_config_dir.empty()) config.config_dir = inputs.user_config_dir / "torvane";
  return config;
}

}  // namespace torvane::app

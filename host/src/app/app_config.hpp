// The application configuration: one immutable record built once at start and read by the rest
// of the host. Built on its own thread (see startup.cpp), so it holds plain data only.
#pragma once

#include <filesystem>
#include <string>

#include "bridge/command_registry.hpp"
#include "glib/result.hpp"
#ifdef TORVANE_UPDATER
#include "updater/updater_settings.hpp"
#endif

namespace torvane::app {

// Whether this build carries the update service. A distribution's package leaves updates to the
// distribution's own package manager and is built without it (TORVANE_UPDATER=OFF).
#ifdef TORVANE_UPDATER
inline constexpr bool kUpdaterBuilt = true;
#else
inline constexpr bool kUpdaterBuilt = false;
#endif

struct WindowRecord {
  std::string label = "main";
  std::string title = "Torvane";
  std::string document = "index.html";
  int width = 1200;
  int height = 800;
  int min_width = 900;
  int min_height = 600;
  int max_width = 1600;
  int max_height = 1200;
};

struct AppConfig {
  std::string product_name = "Torvane";
  std::string version;
  std::string identifier;
  WindowRecord window;
  // Where the document is served from: the asset table's origin, or the dev server's.
  std::string document_origin;
  std::string start_url;
#ifdef TORVANE_UPDATER
  updater::UpdaterSettings updater;
#endif
  bridge::CapabilitySet capabilities;
  // Persistent web data (local storage) and the web view's cache.
  std::filesystem::path data_dir;
  std::filesystem::path cache_dir;
  // The host's own small files (the window's place); empty: nothing is kept.
  std::filesystem::path config_dir;
};

// The application identifier: the desktop entry's name, the icon's, and the program's name on
// the session bus.
inline constexpr std::string_view kAppIdentifier = "dev.torvane.Torvane";

// Scheme and host under which the asset table is served; the HTTP proxy sends this as Origin.
inline constexpr std::string_view kAssetOrigin = "torvane://localhost";

// Service operations the main window may call; the updater's only where it is built in.
bridge::CapabilitySet main_window_capabilities();

struct ConfigInputs {
  bool asset_table_has_entry_document = true;
  bool dev_server = false;
  std::filesystem::path user_data_dir;
  std::filesystem::path user_cache_dir;
  // None: the window's place is not kept (benchmarks start afresh every time).
  std::filesystem::path user_config_dir = {};
};

// The configuration, or the reason it cannot be built.
glib::Result<AppConfig> build_config(const ConfigInputs& inputs);

}  // namespace torvane::app

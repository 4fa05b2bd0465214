// The main window "main": a GTK window holding the web view that shows the document.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/app_config.hpp"
#include "app/gobject_ptr.hpp"
#include "assets/asset_table.hpp"
#include "bridge/view_policy.hpp"
#include "bridge/web_bridge.hpp"

namespace torvane::app {

struct WindowParts {
  const AppConfig& config;
  const assets::AssetTable& assets;
  std::vector<std::string_view> page_scripts;  // injected in this order
  bridge::WebBridge& bridge;
  bridge::OpenExternally open_externally;
};

class MainWindow {
 public:
  // The window, shown, with its document loading; or the reason it could not be made.
  static std::variant<std::unique_ptr<MainWindow>, std::string> create(WindowParts parts);

  MainWindow() = default;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }

 private:
  GObjectPtr<WebKitWebContext> context_;
  GtkWindow* window_ = nullptr;    // weak: a toplevel lives until destroyed, by us or the user
  WebKitWebView* view_ = nullptr;  // owned by the window
};

}  // namespace torvane::app

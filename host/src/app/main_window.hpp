// The main window "main": a GTK window holding the web view that shows the document.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_config.hpp"
#include "app/web_restarts.hpp"
#include "app/window_state.hpp"
#include "assets/asset_table.hpp"
#include "bridge/view_policy.hpp"
#include "bridge/web_bridge.hpp"
#include "glib/gobject_ptr.hpp"
#include "glib/result.hpp"

namespace torvane::app {

struct WindowParts {
  const AppConfig& config;
  const assets::AssetTable& assets;
  std::vector<std::string_view> page_scripts;  // injected in this order
  bridge::WebBridge& bridge;
  bridge::OpenExternally open_externally;
  // Web content processes in WebKit's bubblewrap sandbox (see web_sandbox.hpp).
  bool web_sandbox = false;
  // Made but not shown: the tray shows it.
  bool hidden = false;
};

class MainWindow {
 public:
  // The window, shown, with its document loading; or the reason it could not be made.
  static glib::Result<std::unique_ptr<MainWindow>> create(WindowParts parts);

  MainWindow() = default;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }

 private:
  void place(const WindowRecord& record);
  void fit_limits(int width, int height);
  void remember_soon();
  void remember_now();
  void web_process_ended();
  void follow_hiding();
  static gboolean release_memory(gpointer self);
  void restart_document();

  glib::GObjectPtr<WebKitWebContext> context_;
  GtkWindow* window_ = nullptr;    // weak: a toplevel lives until destroyed, by us or the user
  WebKitWebView* view_ = nullptr;  // owned by the window
  // Holds the view, and the notice shown in its place while a failing document waits to come
  // back: the last frame it drew would tell of a state long gone.
  GtkStack* stack_ = nullptr;   // owned by the window
  GtkLabel* notice_ = nullptr;  // owned by the window
  WebRestarts restarts_;
  guint restart_source_ = 0;
  WindowRecord record_;
  // Where the window's place is kept between runs; empty: it is not kept.
  std::filesystem::path state_file_;
  WindowState state_;
  bool max_bound_ = true;  // the maximum size is among the window's hints
  guint remember_source_ = 0;
  guint release_source_ = 0;  // the wait, while hidden, before WebKit's memory cache is emptied
};

}  // namespace torvane::app

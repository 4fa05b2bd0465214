// The program's life in the system tray: the tray icon with its menu, and the main window that
// hides on close instead of going away. The tray (or the menu's quit) is how the user ends it.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tray/status_notifier_item.hpp"
#include "tray/tray_menu.hpp"
#include "tray/tray_state.hpp"

namespace torvane::tray {

class TrayItem {
 public:
  using RequestExit = std::function<void(int status)>;
  // A menu pick for the document (checks, silencing, an alert's view).
  using OnAction = std::function<void(const TrayAction& action)>;

  // The tray on `bus` for `window`, or why it cannot be made (icon unreadable, not exportable).
  static glib::Result<std::unique_ptr<TrayItem>> create(GDBusConnection* bus, GtkWindow* window,
                                                        RequestExit request_exit,
                                                        OnAction on_action);

  TrayItem(GtkWindow* window, RequestExit request_exit, OnAction on_action);
  TrayItem(const TrayItem&) = delete;
  TrayItem& operator=(const TrayItem&) = delete;
  ~TrayItem();

  const std::string& bus_name() const { return item_->bus_name(); }
  bool in_tray() const { return item_->in_tray(); }

  // Shows the monitoring's state: icon, status, tooltip and the menu's rows.
  void show(const TrayState& state);

  // Maps, deiconifies, raises and focuses the main window.
  void present_window();

 private:
  void on_menu_item(std::string_view key);
  void on_tray_request(TrayRequest request);
  static gboolean on_delete_event(GtkWidget* window, GdkEvent*, gpointer self);

  // Weak: cleared by GTK should the window ever be destroyed, and then the handlers do nothing.
  GtkWindow* window_ = nullptr;
  RequestExit request_exit_;
  OnAction on_action_;
  TrayState state_;
  std::unique_ptr<TrayMenu> menu_;
  std::unique_ptr<StatusNotifierItem> item_;
};

// The setup hook's work: the tray for the main window on the session bus, for the caller to
// keep for the rest of the run; or the error text that stops start-up.
glib::Result<std::unique_ptr<TrayItem>> make_session_tray(GtkWindow* window,
                                                          TrayItem::RequestExit request_exit,
                                                          TrayItem::OnAction on_action);

}  // namespace torvane::tray

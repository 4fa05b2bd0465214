// Our StatusNotifierItem on the session bus: the icon, tooltip and menu a desktop tray host
// shows, and the pointer requests it sends back. Registers with the StatusNotifierWatcher
// whenever one is (or later comes) on the bus; without one the item simply stays exported.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "tray/app_icon.hpp"

namespace torvane::tray {

struct TrayLook {
  std::string id;
  std::string title;
  std::string tooltip;
  std::vector<IconPixmap> icon;
  std::string menu_path;
};

// What a tray host asks of the item: Activate is the primary (left) click, released.
enum class TrayRequest { activate, secondary_activate, context_menu, scroll };

class StatusNotifierItem {
 public:
  inline static constexpr const char* kObjectPath = "/StatusNotifierItem";
  using OnRequest = std::function<void(TrayRequest)>;

  static std::variant<std::unique_ptr<StatusNotifierItem>, std::string> create(
      GDBusConnection* bus, TrayLook look, OnRequest on_request);

  // Use create(): the item is only useful once exported.
  StatusNotifierItem(GDBusConnection* bus, TrayLook look, OnRequest on_request);
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;
  ~StatusNotifierItem();

  // The well-known name the item is registered under: org.kde.StatusNotifierItem-{pid}-{n}.
  const std::string& bus_name() const { return bus_name_; }

  // True while a StatusNotifierWatcher is on the bus and has accepted this item, i.e. a tray
  // host can show the icon.
  bool in_tray() const { return in_tray_; }

 private:
  static void on_method_call(GDBusConnection*, const char* sender, const char* path,
                             const char* interface, const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_get_property(GDBusConnection*, const char* sender, const char* path,
                                   const char* interface, const char* property, GError** error,
                                   gpointer self);
  static void on_name_acquired(GDBusConnection*, const char* name, gpointer self);
  static void on_watcher_appeared(GDBusConnection*, const char* name, const char* owner,
                                  gpointer self);
  static void on_watcher_vanished(GDBusConnection*, const char* name, gpointer self);
  static void on_registered(GObject* bus, GAsyncResult* result, gpointer self);
  GVariant* property(std::string_view name) const;

  GDBusConnection* bus_;
  TrayLook look_;
  OnRequest on_request_;
  std::string bus_name_;
  guint registration_id_ = 0;
  guint name_owner_id_ = 0;
  guint watcher_watch_id_ = 0;
  bool in_tray_ = false;
  GCancellable* cancellable_;
};

}  // namespace torvane::tray

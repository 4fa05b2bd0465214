// Our StatusNotifierItem on the session bus: the icon, tooltip and menu a desktop tray host
// shows, and the pointer requests it sends back. Registers with the StatusNotifierWatcher
// whenever one is (or later comes) on the bus; without one the item simply stays exported.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "glib/result.hpp"
#include "tray/app_icon.hpp"

namespace torvane::tray {

struct TrayLook {
  std::string id;
  std::string title;
  std::string tooltip;
  std::vector<IconPixmap> icon;  // the built-in icon, for hosts that find no themed one
  std::string menu_path;
  std::string icon_name;  // a themed icon; empty: the pixmaps alone
  std::string status = "Active";
};

// What changes with the monitoring's state.
struct TrayFace {
  std::string icon_name;
  std::string status;
  std::string tooltip;
};

// What a tray host asks of the item: Activate is the primary (left) click, released.
enum class TrayRequest { activate, secondary_activate, context_menu, scroll };

class StatusNotifierItem {
 public:
  inline static constexpr const char* kObjectPath = "/StatusNotifierItem";
  using OnRequest = std::function<void(TrayRequest)>;

  static glib::Result<std::unique_ptr<StatusNotifierItem>> create(GDBusConnection* bus,
                                                                  TrayLook look,
                                                                  OnRequest on_request);

  // Use create(): the item is only useful once exported.
  StatusNotifierItem(GDBusConnection* bus, TrayLook look, OnRequest on_request);
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;
  ~StatusNotifierItem();

  // The well-known name the item is registered under: org.kde.StatusNotifierItem-{pid}-{n}.
  const std::string& bus_name() const { return bus_name_; }

  // Shows `face`, telling the host with NewIcon, NewStatus and NewToolTip of what changed only.
  void show(const TrayFace& face);

  // True while a StatusNotifierWatcher on the bus has accepted this item and reports a tray
  // host registered with it: only then does anything show the icon.
  bool in_tray() const { return accepted_ && host_registered_; }

 private:
  // What the bus callbacks hold: each registration keeps one reference, dropped by its destroy
  // notify, and the item clears `item` when it goes, so a late callback finds nobody.
  struct Link {
    StatusNotifierItem* item;
  };
  using LinkRef = std::shared_ptr<Link>;
  gpointer new_link_ref() const;
  static void drop_link_ref(gpointer ref);
  static StatusNotifierItem* item_of(gpointer ref);

  static void on_watcher_signal(GDBusConnection*, const char* sender, const char* path,
                                const char* interface, const char* signal, GVariant* parameters,
                                gpointer ref);
  static void on_host_state(GObject* bus, GAsyncResult* result, gpointer ref);
  void query_host_state(GDBusConnection* bus, const char* owner);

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
  void emit(const char* signal, GVariant* parameters) const;

  GDBusConnection* bus_;
  TrayLook look_;
  OnRequest on_request_;
  std::string bus_name_;
  guint registration_id_ = 0;
  guint name_owner_id_ = 0;
  guint watcher_watch_id_ = 0;
  guint host_signal_id_ = 0;
  bool accepted_ = false;
  bool host_registered_ = false;
  GCancellable* cancellable_;
  LinkRef link_;
};

}  // namespace torvane::tray

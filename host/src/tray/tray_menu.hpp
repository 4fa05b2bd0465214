// The tray menu, exported over D-Bus (com.canonical.dbusmenu) for the desktop's tray host to show:
// "Abrir Torvane" (id "show") and "Salir de Torvane" (id "quit"), in that order.
#pragma once

#include <libdbusmenu-glib/server.h>

#include <functional>
#include <string_view>

namespace torvane::tray {

class TrayMenu {
 public:
  inline static constexpr const char* kObjectPath = "/MenuBar";
  using OnItem = std::function<void(std::string_view item_id)>;

  explicit TrayMenu(OnItem on_item);
  TrayMenu(const TrayMenu&) = delete;
  TrayMenu& operator=(const TrayMenu&) = delete;
  ~TrayMenu();

 private:
  DbusmenuMenuitem* add_item(const char* id, const char* label);
  static void on_activated(DbusmenuMenuitem* item, guint timestamp, gpointer self);

  OnItem on_item_;
  DbusmenuServer* server_ = nullptr;
  DbusmenuMenuitem* root_ = nullptr;
};

}  // namespace torvane::tray

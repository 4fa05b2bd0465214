// The tray menu, exported over D-Bus (com.canonical.dbusmenu) for the desktop's tray host to show.
// Its rows change with the tray's state (see menu_entries); a click reports the row's key.
#pragma once

#include <libdbusmenu-glib/server.h>

#include <functional>
#include <string_view>
#include <vector>

#include "tray/tray_state.hpp"

namespace torvane::tray {

class TrayMenu {
 public:
  inline static constexpr const char* kObjectPath = "/MenuBar";
  using OnItem = std::function<void(std::string_view key)>;

  TrayMenu(std::vector<MenuEntry> entries, OnItem on_item);
  TrayMenu(const TrayMenu&) = delete;
  TrayMenu& operator=(const TrayMenu&) = delete;
  ~TrayMenu();

  // Replaces the rows. The server tells the tray host once, on its next idle turn, and nothing
  // is told when the rows are the same.
  void set_entries(std::vector<MenuEntry> entries);

 private:
  DbusmenuMenuitem* make_item(const MenuEntry& entry);
  void drop_items();
  static void on_activated(DbusmenuMenuitem* item, guint timestamp, gpointer self);

  OnItem on_item_;
  std::vector<MenuEntry> entries_;
  DbusmenuServer* server_ = nullptr;
  DbusmenuMenuitem* root_ = nullptr;
};

}  // namespace torvane::tray

#include "tray/tray_menu.hpp"

#include <libdbusmenu-glib/menuitem.h>

#include <string>

namespace torvane::tray {
namespace {
constexpr const char* kItemKey = "torvane-item-key";
constexpr const char* kSeparatorType = "separator";  // dbusmenu's item type for a separator
}  // namespace

TrayMenu::TrayMenu(std::vector<MenuEntry> entries, OnItem on_item)
    : on_item_(std::move(on_item)),
      server_(dbusmenu_server_new(kObjectPath)),
      root_(dbusmenu_menuitem_new()) {
  set_entries(std::move(entries));
  dbusmenu_server_set_root(server_, root_);
}

TrayMenu::~TrayMenu() {
  drop_items();
  g_clear_object(&server_);
  g_clear_object(&root_);
}

void TrayMenu::set_entries(std::vector<MenuEntry> entries) {
  if (entries == entries_) return;
  drop_items();
  entries_ = std::move(entries);
  for (const MenuEntry& entry : entries_) {
    DbusmenuMenuitem* item = make_item(entry);
    dbusmenu_menuitem_child_append(root_, item);
    g_object_unref(item);
  }
}

// The items may outlive the menu inside the server's pending work; their handlers must not.
void TrayMenu::drop_items() {
  GList* children = dbusmenu_menuitem_take_children(root_);
  for (GList* child = children; child; child = child->next) {
    g_signal_handlers_disconnect_by_data(child->data, this);
    g_object_unref(child->data);
  }
  g_list_free(children);
}

DbusmenuMenuitem* TrayMenu::make_item(const MenuEntry& entry) {
  DbusmenuMenuitem* item = dbusmenu_menuitem_new();
  if (entry.label.empty()) {
    dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TYPE, kSeparatorType);
    return item;
  }
  dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, entry.label.c_str());
  dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_ENABLED, TRUE);
  g_object_set_data_full(G_OBJECT(item), kItemKey, g_strdup(entry.key.c_str()), g_free);
  g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(on_activated), this);
  return item;
}

void TrayMenu::on_activated(DbusmenuMenuitem* item, guint, gpointer self) {
  auto* key = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemKey));
  // The handler may replace the rows, this one among them: it runs on a key of its own.
  const std::string held = key ? key : "";
  try {
    static_cast<TrayMenu*>(self)->on_item_(held);
  } catch (...) {
    // Failures of show and focus are ignored; nothing may unwind into the menu server.
  }
}

}  // namespace torvane::tray

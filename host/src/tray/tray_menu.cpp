#include "tray/tray_menu.hpp"

#include <libdbusmenu-glib/menuitem.h>

namespace torvane::tray {
namespace {
constexpr const char* kItemIdKey = "torvane-item-id";
}

TrayMenu::TrayMenu(OnItem on_item)
    : on_item_(std::move(on_item)),
      server_(dbusmenu_server_new(kObjectPath)),
      root_(dbusmenu_menuitem_new()) {
  DbusmenuMenuitem* quit = add_item("quit", "Salir de Torvane");
  DbusmenuMenuitem* show = add_item("show", "Abrir Torvane");
  dbusmenu_menuitem_child_append(root_, show);
  dbusmenu_menuitem_child_append(root_, quit);
  g_object_unref(show);
  g_object_unref(quit);
  dbusmenu_server_set_root(server_, root_);
}

TrayMenu::~TrayMenu() {
  g_clear_object(&server_);
  g_clear_object(&root_);
}

DbusmenuMenuitem* TrayMenu::add_item(const char* id, const char* label) {
  DbusmenuMenuitem* item = dbusmenu_menuitem_new();
  dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, label);
  dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_ENABLED, TRUE);
  g_object_set_data(G_OBJECT(item), kItemIdKey, const_cast<char*>(id));
  g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(on_activated), this);
  return item;
}

void TrayMenu::on_activated(DbusmenuMenuitem* item, guint, gpointer self) {
  auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
  static_cast<TrayMenu*>(self)->on_item_(id);
}

}  // namespace torvane::tray

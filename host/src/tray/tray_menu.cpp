/*
 * Publishes a small menu through a dbusmenu server and turns a click into a call of the owner's
 * callback with the entry's id. An activation reaches the static handler, which reads the id
 * stored on the item and gets the menu object back from the signal data. That data is a bare
 * pointer, so the destructor disconnects the handlers before releasing anything.
 */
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
  // The root took its own references when the items were appended, so these drop the ones add_item
  // returned.
  g_object_unref(show);
  g_object_unref(quit);
  dbusmenu_server_set_root(server_, root_);
}

TrayMenu::~TrayMenu() {
  // The items may outlive the menu inside the server's pending work; their handlers must not.
  for (GList* child = dbusmenu_menuitem_get_children(root_); child; child = child->next)
    g_signal_handlers_disconnect_by_data(child->data, this);
  g_clear_object(&server_);
  g_clear_object(&root_);
}

DbusmenuMenuitem* TrayMenu::add_item(const char* id, const char* label) {
  DbusmenuMenuitem* item = dbusmenu_menuitem_new();
  dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, label);
  dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_ENABLED, TRUE);
  // Stores the pointer without copying the text, so `id` must outlive the item; the constructor's
  // string literals do.
  g_object_set_data(G_OBJECT(item), kItemIdKey, const_cast<char*>(id));
  g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(on_activated), this);
  return item;
}

void TrayMenu::on_activated(DbusmenuMenuitem* item, guint, gpointer self) {
  auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
  try {
    static_cast<TrayMenu*>(self)->on_item_(id ? id : "");
  } catch (...) {
    // Failures of show and focus are ignored; nothing may unwind into the menu server.
  }
}

}  // namespace torvane::tray

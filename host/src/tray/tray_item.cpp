#include "tray/tray_item.hpp"

#include <utility>
#include <vector>

#include "tray/app_icon.hpp"

namespace torvane::tray {
namespace {

constexpr int kIconSizes[] = {32, 128, 256};

struct AppIconSet {
  std::vector<IconPixmap> pixmaps;
  GList* pixbufs = nullptr;  // for gtk_window_set_icon_list; owns one reference per entry
  ~AppIconSet() { g_list_free_full(pixbufs, g_object_unref); }
};

// Every size the tray host or window manager may want, scaled down from the built-in icon.
glib::Result<std::unique_ptr<AppIconSet>> load_icon_set() {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GdkPixbuf) full = load_app_icon(&error);
  if (full == nullptr)
    return glib::Fail{std::string("the application icon cannot be read: ") + error->message};
  auto set = std::make_unique<AppIconSet>();
  for (int size : kIconSizes) {
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(full, size, size, GDK_INTERP_HYPER);
    set->pixmaps.push_back(to_icon_pixmap(gdk_pixbuf_read_pixels(scaled), size, size,
                                          gdk_pixbuf_get_rowstride(scaled),
                                          gdk_pixbuf_get_has_alpha(scaled)));
    set->pixbufs = g_list_append(set->pixbufs, scaled);
  }
  return set;
}

}  // namespace

TrayItem::TrayItem(GtkWindow* window, RequestExit request_exit, OnAction on_action)
    : window_(window), request_exit_(std::move(request_exit)), on_action_(std::move(on_action)) {
  g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
}

TrayItem::~TrayItem() {
  if (window_ == nullptr) return;
  g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  g_signal_handlers_disconnect_by_data(window_, this);
}

glib::Result<std::unique_ptr<TrayItem>> TrayItem::create(GDBusConnection* bus, GtkWindow* window,
                                                         RequestExit request_exit,
                                                         OnAction on_action) {
  auto icons = load_icon_set();
  if (!icons) return glib::Fail{std::move(icons).error()};
  const AppIconSet& icon_set = *icons.value();

  auto tray = std::make_unique<TrayItem>(window, std::move(request_exit), std::move(on_action));
  TrayItem* self = tray.get();
  tray->menu_ = std::make_unique<TrayMenu>(
      menu_entries(tray->state_), [self](std::string_view key) { self->on_menu_item(key); });
  auto item =
      StatusNotifierItem::create(bus,
                                 {.id = "torvane",
                                  .title = "Torvane",
                                  .tooltip = tray->state_.tooltip,
                                  .icon = icon_set.pixmaps,
                                  .menu_path = TrayMenu::kObjectPath,
                                  .icon_name = icon_name(tray->state_.health),
                                  .status = std::string(item_status(tray->state_.health))},
                                 [self](TrayRequest request) { self->on_tray_request(request); });
  if (!item) return glib::Fail{std::move(item).error()};
  tray->item_ = std::move(item).value();

  gtk_window_set_icon_list(window, icon_set.pixbufs);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), self);
  return tray;
}

// Closing never ends the program: the document, its stores and its polling stay alive until
// quit. With a tray host showing the icon the window hides; without one a hidden window could
// never be brought back (nor the program quit), so it is minimized to the taskbar instead.
gboolean TrayItem::on_delete_event(GtkWidget* window, GdkEvent*, gpointer self) {
  if (static_cast<const TrayItem*>(self)->in_tray()) {
    gtk_widget_hide(window);
  } else {
    gtk_window_iconify(GTK_WINDOW(window));
  }
  return TRUE;
}

void TrayItem::show(const TrayState& state) {
  if (state == state_) return;
  state_ = state;
  item_->show({icon_name(state_.health), std::string(item_status(state_.health)), state_.tooltip});
  menu_->set_entries(menu_entries(state_));
}

void TrayItem::on_menu_item(std::string_view key) {
  if (key == "quit") return request_exit_(0);
  if (key == "show") return present_window();
  auto action = action_of(key, state_);
  if (!action) return;
  // The window comes first, so the view it opens is what the user sees arrive.
  if (action->kind == TrayAction::Kind::open) present_window();
  on_action_(*action);
}

void TrayItem::on_tray_request(TrayRequest request) {
  if (request != TrayRequest::activate || window_ == nullptr) return;
  if (gtk_widget_get_visible(GTK_WIDGET(window_))) {
    gtk_widget_hide(GTK_WIDGET(window_));
  } else {
    present_window();
  }
}

void TrayItem::present_window() {
  if (window_ == nullptr) return;
  // present() maps, deiconifies, raises and asks for the focus in one go.
  gtk_window_present(window_);
}

glib::Result<std::unique_ptr<TrayItem>> make_session_tray(GtkWindow* window,
                                                          TrayItem::RequestExit request_exit,
                                                          TrayItem::OnAction on_action) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr)
    return glib::Fail{std::string("no session bus for the tray icon: ") + error->message};
  return TrayItem::create(bus, window, std::move(request_exit), std::move(on_action));
}

}  // namespace torvane::tray

// The tray item in-process, on the private session bus of headless-session.sh: registration with
// a StatusNotifierWatcher that comes and goes, and the pixel order tray hosts expect.
#include "tray/tray_item.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "tray/app_icon.hpp"

namespace torvane::tray {
namespace {

// GDBus checks incoming calls against this description, so on_call can rely on getting exactly one
// string. The property and both signals are what set_host() drives.
constexpr const char* kWatcherXml = R"xml(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>)xml";

// A stand-in for a desktop's watcher on its own connection, recording every registration and
// reporting whether a tray host (the panel that draws the icons) is registered with it.
class FakeWatcher {
 public:
  // Exports the object once, before any name is taken, so a client that sees the name appear can
  // call it straight away. appear() and vanish() only take and release the name: a "new" watcher
  // is this same object, and `registered` keeps its earlier entries.
  FakeWatcher() {
    g_autofree char* address =
        g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    connection_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    node_ = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
    static const GDBusInterfaceVTable vtable{on_call, on_property, nullptr, {}};
    g_dbus_connection_register_object(connection_, "/StatusNotifierWatcher", node_->interfaces[0],
                                      &vtable, this, nullptr, nullptr);
  }
  ~FakeWatcher() {
    // Closing the connection makes the bus release the name too, so a test may end without calling
    // vanish().
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    g_dbus_node_info_unref(node_);
  }

  // Only starts the request: the name is acquired while the main context runs, so callers spin
  // afterwards. Call vanish() before calling it again, as just one owner id is kept.
  void appear() {
    owner_id_ = g_bus_own_name_on_connection(connection_, "org.kde.StatusNotifierWatcher",
                                             G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr, nullptr,
                                             nullptr);
  }
  void vanish() { g_bus_unown_name(owner_id_); }
  void set_host(bool registered) {
    // Stored before the signal goes out, so a client that reads the property in response gets the
    // new value.
    host_ = registered;
    g_dbus_connection_emit_signal(
        connection_, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
        registered ? "StatusNotifierHostRegistered" : "StatusNotifierHostUnregistered", nullptr,
        nullptr);
  }

  // The service string of each call in order of arrival, so its size counts registrations across
  // restarts.
  std::vector<std::string> registered;

 private:
  static void on_call(GDBusConnection*, const char*, const char*, const char*, const char*,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    const char* service = nullptr;
    // "&s" borrows the string from `parameters`; emplace_back makes the copy that outlives the
    // call.
    g_variant_get(parameters, "(&s)", &service);
    static_cast<FakeWatcher*>(self)->registered.emplace_back(service);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  static GVariant* on_property(GDBusConnection*, const char*, const char*, const char*, const char*,
                               GError**, gpointer self) {
    // The interface has a single property, so the requested name need not be examined.
    return g_variant_new_boolean(static_cast<FakeWatcher*>(self)->host_);
  }

  bool host_ = true;
  GDBusConnection* connection_ = nullptr;
  GDBusNodeInfo* node_ = nullptr;
  guint owner_id_ = 0;
};

// Each turn blocks until some event is dispatched, so `done` must become true through main-context
// activity.
void spin_until(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

TEST(TrayItemTest, RegistersWithEveryWatcherThatAppears) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  auto made = TrayItem::create(
      bus, GTK_WINDOW(window), [](int) {}, [](const TrayAction&) {});
  ASSERT_TRUE(made.ok()) << made.error();
  const TrayItem& tray = *made.value();

  EXPECT_FALSE(tray.in_tray());
  FakeWatcher watcher;
  watcher.appear();
  spin_until([&] { return watcher.registered.size() == 1 && tray.in_tray(); });
  EXPECT_EQ(watcher.registered[0], tray.bus_name());

  // A tray host restarting: the watcher leaves the bus and a new one takes its name.
  watcher.vanish();
  spin_until([&] { return !tray.in_tray(); });
  watcher.appear();
  spin_until([&] { return watcher.registered.size() == 2 && tray.in_tray(); });
  EXPECT_EQ(watcher.registered[1], tray.bus_name());
  gtk_widget_destroy(window);
}

// For checking that something does not happen, when there is no event to wait for: up to 20 rounds
// of pending work, none of which blocks.
void spin_a_while() {
  for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
}

// Delivers the delete event a window manager sends on close and returns whether the window is
// still visible: true when minimized, false when hidden. The window must have been shown before,
// since the event needs its GdkWindow.
bool close_window(GtkWidget* window) {
  GdkEvent* event = gdk_event_new(GDK_DELETE);
  // gdk_event_free drops a reference to the event's window, so the event is given one of its own.
  event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  gtk_main_do_event(event);
  gdk_event_free(event);
  return gtk_widget_get_visible(window);
}

// Hiding on close is only safe when a tray host draws the icon that brings the window back: a
// watcher that accepted the item but has no host is not enough; without one, close minimizes.
TEST(TrayItemTest, HidesOnCloseOnlyWhileATrayHostShowsTheIcon) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_show(window);
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  FakeWatcher watcher;
  watcher.set_host(false);
  watcher.appear();
  auto made = TrayItem::create(
      bus, GTK_WINDOW(window), [](int) {}, [](const TrayAction&) {});
  ASSERT_TRUE(made.ok()) << made.error();
  const TrayItem& tray = *made.value();
  spin_until([&] { return watcher.registered.size() == 1; });
  spin_a_while();

  EXPECT_FALSE(tray.in_tray()) << "accepted, but no host shows the icon";
  EXPECT_TRUE(close_window(window)) << "minimized, not hidden";

  watcher.set_host(true);
  spin_until([&] { return tray.in_tray(); });
  EXPECT_FALSE(close_window(window)) << "hidden";

  gtk_widget_show(window);
  watcher.set_host(false);
  spin_until([&] { return !tray.in_tray(); });
  EXPECT_TRUE(close_window(window));
  gtk_widget_destroy(window);
}

// Alpha moves from last to first and row padding is dropped. In the first case pixel 1, 2, 3, 4
// becomes 4, 1, 2, 3, and the second row is read from byte 10, leaving 2 * 2 * 4 = 16 bytes.
// Without alpha, 255 is put before each pixel.
TEST(TrayItemTest, PixmapsAreArgbInNetworkOrder) {
  struct Case {
    std::vector<std::uint8_t> pixels;
    // `rowstride` counts bytes from one row's start to the next, padding included: 2 * 4 + 2 = 10
    // in the first case.
    int width, height, rowstride;
    bool has_alpha;
    std::vector<std::uint8_t> argb;
  };
  const std::vector<Case> cases{
      // RGBA, two pixels a row, two padding bytes at the end of each row.
      {{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0},
       2,
       2,
       10,
       true,
       {4, 1, 2, 3, 8, 5, 6, 7, 12, 9, 10, 11, 16, 13, 14, 15}},
      // RGB without alpha: opaque.
      {{1, 2, 3, 4, 5, 6}, 2, 1, 6, false, {255, 1, 2, 3, 255, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    IconPixmap pixmap =
        to_icon_pixmap(c.pixels.data(), c.width, c.height, c.rowstride, c.has_alpha);
    EXPECT_EQ(pixmap.width, c.width);
    EXPECT_EQ(pixmap.height, c.height);
    EXPECT_EQ(pixmap.argb, c.argb);
  }
}

TEST(TrayItemTest, BuiltInIconDecodesAtFullSize) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GdkPixbuf) icon = load_app_icon(&error);
  // The message is evaluated only when the assertion fails, so a null `error` after a successful
  // load is not touched.
  ASSERT_NE(icon, nullptr) << error->message;
  EXPECT_EQ(gdk_pixbuf_get_width(icon), 256);
  EXPECT_EQ(gdk_pixbuf_get_height(icon), 256);
}

}  // namespace
}  // namespace torvane::tray

// Clicks on desktop notifications through the bridge in a real view (run inside
// headless-session.sh): the page shows notifications with targets and watches clicks; the
// server's click presents the window and hands the target to the page.
#include <gtest/gtest.h>

#include <string>

#include "services/notification_service.hpp"
#include "support/notification_server.hpp"
#include "support/page_in_view.hpp"

namespace torvane::services {
namespace {

using testing::NotificationServer;

TEST(NotificationClicks, PresentTheWindowAndReachThePage) {
  if (!testing::PageInView::available()) GTEST_SKIP() << "needs headless-session.sh";
  bridge::CommandRegistry registry;
  auto page = std::make_shared<bridge::PageTarget>();
  NotificationService service("Torvane", page);
  service.register_operations(registry);
  testing::PageInView view(registry, {"notification.notify", "notification.watch_clicks"}, page);
  view.load();
  NotificationServer server;

  const auto watch = [&](const char* list) {
    return view.run(std::string("window.") + list + R"( = [];
      const channel = new window.__TORVANE__.Channel((m) => window.)" +
                    list +
                    R"(.push(m.target));
      return String(await window.__TORVANE__.invoke("notification.watch_clicks", { channel }));)");
  };
  const auto notify = [&](const std::string& args) {
    const std::string answer = view.run(
        "return String(await window.__TORVANE__.invoke('notification.notify', " + args + "));");
    EXPECT_EQ(answer, "null") << args;
    return server.last_id;
  };
  ASSERT_EQ(watch("first"), "null");
  const guint32 render = notify("{ title: 'Deploy failed', target: 'console:render:srv-123' }");
  const guint32 alerts = notify("{ title: 'API down', target: 'alerts' }");
  const guint32 plain = notify("{ title: 'Note' }");
  EXPECT_TRUE(server.shown->actions.empty()) << "nothing to open without a target";
  EXPECT_FALSE(gtk_widget_get_visible(view.window()));

  // Another client sends the same signal straight to the host: not the desktop, not a click.
  {
    g_autoptr(GDBusConnection) stranger = testing::own_connection();
    g_autoptr(GDBusConnection) host = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    g_dbus_connection_emit_signal(stranger, g_dbus_connection_get_unique_name(host),
                                  "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                  "ActionInvoked", g_variant_new("(us)", render, "default"),
                                  nullptr);
    // A round trip through the bus: the signal above reaches the host before the ones below.
    g_autoptr(GVariant) id = g_dbus_connection_call_sync(
        stranger, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
        nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  }
  server.click(render, "snooze");  // an action this host never offered
  server.click(plain);
  server.click(alerts);
  EXPECT_EQ(view.run_until("return JSON.stringify(first)", R"(["alerts"])"), R"(["alerts"])")
      << "only the desktop's click on a notification with a target counts";
  EXPECT_TRUE(gtk_widget_get_visible(view.window())) << "the click presents the window";
  server.click(render);
  const std::string both = R"(["alerts","console:render:srv-123"])";
  EXPECT_EQ(view.run_until("return JSON.stringify(first)", both), both);

  // Closed notifications are forgotten; a later watch takes the clicks over.
  server.close(render);
  server.click(render);
  ASSERT_EQ(watch("second"), "null");
  server.click(alerts);
  EXPECT_EQ(view.run_until("return JSON.stringify(second)", R"(["alerts"])"), R"(["alerts"])");
  EXPECT_EQ(view.run("return JSON.stringify(first)"), both);
}

}  // namespace
}  // namespace torvane::services

// Desktop notifications against a notification server on a private session bus
// (run inside headless-session.sh), and the page's Notification interface in JavaScriptCore.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <optional>
#include <string>

#include "bridge/command_registry.hpp"
#include "bridge/page_scripts.hpp"
#include "services/notification_service.hpp"

namespace torvane::services {
namespace {

using bridge::Json;
using bridge::Outcome;

constexpr const char* kServerXml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
  </interface>
</node>)";

struct Shown {
  std::string app_name, summary, body;
};

class NotificationServer {
 public:
  explicit NotificationServer(GDBusConnection* bus) : bus_(bus) {
    g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(kServerXml, nullptr);
    static const GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
    id_ = g_dbus_connection_register_object(bus_, "/org/freedesktop/Notifications",
                                            node->interfaces[0], &vtable, this, nullptr, nullptr);
    owner_ = g_bus_own_name_on_connection(bus_, "org.freedesktop.Notifications",
                                          G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr, nullptr,
                                          nullptr);
  }
  ~NotificationServer() {
    g_bus_unown_name(owner_);
    g_dbus_connection_unregister_object(bus_, id_);
  }
  std::optional<Shown> shown;

 private:
  static void on_call(GDBusConnection*, const char*, const char*, const char*, const char*,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    const char *app, *icon, *summary, *body;
    guint32 replaces;
    g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &summary, &body,
                  nullptr, nullptr, nullptr);
    static_cast<NotificationServer*>(self)->shown = Shown{app, summary, body};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 7u));
  }
  GDBusConnection* bus_;
  guint id_ = 0;
  guint owner_ = 0;
};

Outcome call(const bridge::CommandRegistry& registry, std::string_view name, const Json& args) {
  std::optional<Outcome> answer;
  registry.dispatch({std::string(name)}, name, args, [&](Outcome o) { answer = std::move(o); });
  while (!answer) g_main_context_iteration(nullptr, TRUE);
  return *answer;
}

TEST(NotificationService, ShowsThroughTheDesktopServiceAndReportsItsAbsence) {
  if (!g_getenv("TORVANE_IN_SESSION")) GTEST_SKIP() << "needs headless-session.sh";
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus, nullptr);
  bridge::CommandRegistry registry;
  NotificationService service("Torvane");
  service.register_operations(registry);

  // Nobody serves notifications yet: the call fails with the bus's own text.
  Outcome absent = call(registry, "notification.notify", {{"title", "t"}});
  EXPECT_FALSE(absent.ok());
  EXPECT_NE(absent.error().find("org.freedesktop.Notifications"), std::string::npos)
      << absent.error();

  NotificationServer server(bus);
  for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);  // name acquired
  Outcome shown = call(registry, "notification.notify",
                       {{"title", "Deploy failed"}, {"body", "web · production"}});
  ASSERT_TRUE(shown.ok()) << shown.error();
  ASSERT_TRUE(server.shown.has_value());
  EXPECT_EQ(server.shown->app_name, "Torvane");
  EXPECT_EQ(server.shown->summary, "Deploy failed");
  EXPECT_EQ(server.shown->body, "web · production");

  EXPECT_EQ(call(registry, "notification.notify", Json::object()).error(),
            "invalid args `title` for command `notification.notify`: command "
            "notification.notify missing required key title");
  EXPECT_EQ(call(registry, "notification.request_permission", Json::object()).value(), "granted");
  EXPECT_EQ(call(registry, "notification.is_permission_granted", Json::object()).value(), true);
}

// The page's Notification over a fake bridge whose answers the test chooses.
std::string run(JSCContext* context, const std::string& script) {
  g_autoptr(JSCValue) value = jsc_context_evaluate(context, script.c_str(), -1);
  if (JSCException* exception = jsc_context_get_exception(context)) {
    std::string text = jsc_exception_get_message(exception);
    jsc_context_clear_exception(context);
    return "exception: " + text;
  }
  g_autofree char* text = jsc_value_to_string(value);
  return text;
}

TEST(PageNotification, PermissionFollowsTheHostAndIsReadOnly) {
  struct Case {
    const char* granted;  // answer of notification.is_permission_granted
    const char* at_load;
    const char* requested;  // answer of notification.request_permission
    const char* stored;
  };
  const Case cases[] = {
      {"true", "granted", "'granted'", "granted"},
      {"false", "denied", "'denied'", "denied"},
      {"null", "default", "'prompt'", "default"},
      {"null", "default", "'prompt-with-rationale'", "default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.granted) + " / " + c.requested);
    g_autoptr(JSCContext) context = jsc_context_new();
    run(context, std::string(R"(
      globalThis.window = globalThis;
      globalThis.EventTarget = class {};
      globalThis.sent = [];
      window.__TORVANE__ = { invoke: async (cmd, args) => {
        sent.push(cmd + " " + JSON.stringify(args));
        if (cmd === "notification.is_permission_granted") return )") +
                     c.granted + R"(;
        if (cmd === "notification.request_permission") return )" +
                     c.requested + R"(;
        return null;
      } };
    )");
    // Read in the same turn as the script runs, before the host's answer arrives.
    run(context, std::string(page::notification_script()) +
                     "; globalThis.before = Notification.permission;");
    EXPECT_EQ(run(context, "before"), "default");
    EXPECT_EQ(run(context, "Notification.permission"), c.at_load);
    EXPECT_EQ(run(context,
                  "try { Notification.permission = 'granted'; 'assigned' } "
                  "catch (e) { e.message }"),
              "Readonly property");
    run(context, "Notification.requestPermission((p) => { globalThis.callbackGot = p; })");
    EXPECT_EQ(run(context, "Notification.permission"), c.stored);
    EXPECT_EQ(run(context, "callbackGot"), c.stored);
    run(context, "new Notification('Deploy failed', { body: 'web' })");
    EXPECT_EQ(run(context, "sent.at(-1)"),
              R"(notification.notify {"title":"Deploy failed","body":"web"})");
  }
}

}  // namespace
}  // namespace torvane::services

// Desktop notifications against a notification server on a private session bus
// (run inside headless-session.sh), and the page's Notification interface in JavaScriptCore.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/command_registry.hpp"
#include "bridge/page_scripts.hpp"
#include "services/notification_service.hpp"
#include "support/notification_server.hpp"

namespace torvane::services {
namespace {

using bridge::Json;
using bridge::Reply;
using testing::NotificationServer;

Reply call(const bridge::CommandRegistry& registry, std::string_view name, const Json& args) {
  std::optional<Reply> answer;
  registry.dispatch({std::string(name)}, name, args, [&](Reply o) { answer = std::move(o); });
  while (!answer) g_main_context_iteration(nullptr, TRUE);
  return *answer;
}

TEST(NotificationService, ShowsThroughTheDesktopServiceAndReportsItsAbsence) {
  if (!g_getenv("TORVANE_IN_SESSION")) GTEST_SKIP() << "needs headless-session.sh";
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus, nullptr);
  bridge::CommandRegistry registry;
  NotificationService service("Torvane", std::make_shared<bridge::PageTarget>());
  service.register_operations(registry);

  // Nobody serves notifications yet: the call fails with the bus's own text.
  Reply absent = call(registry, "notification.notify", {{"title", "t"}});
  EXPECT_FALSE(absent.ok());
  EXPECT_NE(absent.error().find("org.freedesktop.Notifications"), std::string::npos)
      << absent.error();

  NotificationServer server;
  Reply shown = call(registry, "notification.notify",
                     {{"title", "Deploy failed"}, {"body", "web · production"}});
  ASSERT_TRUE(shown.ok()) << shown.error();
  ASSERT_TRUE(server.shown.has_value());
  EXPECT_EQ(server.shown->app_name, "Torvane");
  EXPECT_EQ(server.shown->summary, "Deploy failed");
  EXPECT_EQ(server.shown->body, "web · production");

  const std::string longest(kMaxNotificationTarget, 't');
  ASSERT_TRUE(call(registry, "notification.notify", {{"title", "t"}, {"target", longest}}).ok());
  EXPECT_EQ(server.shown->actions, (std::vector<std::string>{"default", "Abrir"}))
      << "a notification with a target can be clicked";

  EXPECT_EQ(call(registry, "notification.notify", Json::object()).error(),
            "invalid args `title` for command `notification.notify`: command "
            "notification.notify missing required key title");
  EXPECT_EQ(call(registry, "notification.request_permission", Json::object()).value().json,
            "granted");
  EXPECT_EQ(call(registry, "notification.is_permission_granted", Json::object()).value().json,
            true);
}

// The page's Notification over a fake bridge whose answers the test chooses.
std::string run(JSCContext* context, const std::string& script) {
  // The length -1 tells JavaScriptCore that the script ends at its NUL.
  g_autoptr(JSCValue) value = jsc_context_evaluate(context, script.c_str(), -1);
  if (JSCException* exception = jsc_context_get_exception(context)) {
    // The message is copied before the exception is cleared, because the context owns it. Without
    // the clearing, the next run would find this exception again and report it as its own.
    std::string text = jsc_exception_get_message(exception);
    jsc_context_clear_exception(context);
    return "exception: " + text;
  }
  // The returned std::string is built before g_autofree releases the C text.
  g_autofree char* text = jsc_value_to_string(value);
  return text;
}

TEST(PageNotification, PermissionFollowsTheHostAndIsReadOnly) {
  struct Case {
    const char* granted;  // answer of notification.is_permission_granted
    // What Notification.permission reads once the host's first answer has arrived.
    const char* at_load;
    const char* requested;  // answer of notification.request_permission
    // What both the property and the callback give after requestPermission.
    const char* stored;
  };
  // The answers are pasted into the script as source, so texts carry their own quotes while true,
  // false and null do not. The web interface knows three states: null from the host means
  // undecided and reads as default, and both prompt answers end there too.
  const Case cases[] = {
      {"true", "granted", "'granted'", "granted"},
      {"false", "denied", "'denied'", "denied"},
      {"null", "default", "'prompt'", "default"},
      {"null", "default", "'prompt-with-rationale'", "default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.granted) + " / " + c.requested);
    // A new context for each row, so no permission or recorded call carries over.
    g_autoptr(JSCContext) context = jsc_context_new();
    // A bare JavaScriptCore context has no window and no EventTarget, so both are set up before
    // the page script is evaluated. The fake invoke records each call in sent as the command
    // followed by its arguments in JSON.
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
    // Until the host has answered, the page sees default, even when the answer will be granted or
    // denied.
    EXPECT_EQ(run(context, "before"), "default");
    EXPECT_EQ(run(context, "Notification.permission"), c.at_load);
    // If the assignment were silently ignored, the expression would give 'assigned'; the expected
    // text proves that the setter throws.
    EXPECT_EQ(run(context,
                  "try { Notification.permission = 'granted'; 'assigned' } "
                  "catch (e) { e.message }"),
              "Readonly property");
    // The answer comes through a promise, so the results are read in later evaluations, after it
    // has settled.
    run(context, "Notification.requestPermission((p) => { globalThis.callbackGot = p; })");
    EXPECT_EQ(run(context, "Notification.permission"), c.stored);
    EXPECT_EQ(run(context, "callbackGot"), c.stored);
    run(context, "new Notification('Deploy failed', { body: 'web' })");
    // This holds in the denied row as well: the constructor sends the notification whatever
    // permission is stored.
    EXPECT_EQ(run(context, "sent.at(-1)"),
              R"(notification.notify {"title":"Deploy failed","body":"web"})");
  }
}

// Arguments the page got wrong settle with the channel's texts, before anything reaches the bus.
TEST(NotificationService, RefusesBadTargetsAndChannels) {
  bridge::CommandRegistry registry;
  NotificationService service("Torvane", std::make_shared<bridge::PageTarget>());
  service.register_operations(registry);
  const std::string notify_target = "invalid args `target` for command `notification.notify`: ";
  const std::string watch_channel =
      "invalid args `channel` for command `notification.watch_clicks`: ";
  struct Case {
    const char* command;
    Json args;
    std::string error;
  };
  const Case cases[] = {
      {"notification.notify",
       {{"title", "t"}, {"target", 5}},
       notify_target + "invalid type: number, expected a string"},
      {"notification.notify",
       {{"title", "t"}, {"target", Json::array({"alerts"})}},
       notify_target + "invalid type: array, expected a string"},
      {"notification.notify",
       {{"title", "t"}, {"target", std::string(513, 't')}},
       notify_target + "longer than 512 bytes"},
      {"notification.notify",
       {{"title", "t"}, {"body", false}},
       "invalid args `body` for command `notification.notify`: invalid type: boolean, expected a "
       "string"},
      {"notification.watch_clicks", Json::object(),
       watch_channel + "command notification.watch_clicks missing required key channel"},
      {"notification.watch_clicks", Json::array(),
       watch_channel + "command notification.watch_clicks missing required key channel"},
      {"notification.watch_clicks", {{"channel", "alerts"}}, watch_channel + "expected a channel"},
      {"notification.watch_clicks",
       {{"channel", {{"__channel__", -1}}}},
       watch_channel + "expected a channel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    Reply outcome = call(registry, c.command, c.args);
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), c.error);
  }
}

TEST(NotificationTargets, ForgetsClosedNotificationsAndKeepsOnlyTheNewest) {
  NotificationTargets targets;
  targets.remember(1, "alerts");
  targets.remember(2, "console:render:srv-123");
  // Remembering a known id replaces its target, so a click on the new notification cannot open the
  // old one's place.
  targets.remember(1, "console:vercel:web");  // an id the desktop reused
  ASSERT_NE(targets.find(1), nullptr);
  EXPECT_EQ(*targets.find(1), "console:vercel:web");
  targets.forget(2);
  EXPECT_EQ(targets.find(2), nullptr);
  // Forgetting an unknown id does nothing, so a close signal for a notification without a target
  // is harmless.
  targets.forget(99);  // never known

  // Id 1 is the one entry left, and kKept new ones follow, which is one more than fits.
  for (std::uint32_t id = 100; id < 100 + NotificationTargets::kKept; ++id)
    targets.remember(id, "t" + std::to_string(id));
  EXPECT_EQ(targets.size(), NotificationTargets::kKept);
  EXPECT_EQ(targets.find(1), nullptr) << "the oldest went first";
  // The first and the last of the new ids are both still there, so only id 1 had to make room.
  ASSERT_NE(targets.find(100), nullptr);
  ASSERT_NE(targets.find(100 + NotificationTargets::kKept - 1), nullptr);
}

}  // namespace
}  // namespace torvane::services

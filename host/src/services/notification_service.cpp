#include "services/notification_service.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <optional>

#include "bridge/page_scripts.hpp"
#include "glib/callback.hpp"

namespace torvane::services {

namespace {

using bridge::Json;
using bridge::Reply;
using bridge::Respond;

// Serves as both the bus name and the interface name in the calls below.
constexpr const char* kBusName = "org.freedesktop.Notifications";
constexpr const char* kObjectPath = "/org/freedesktop/Notifications";
constexpr std::string_view kNotifyCommand = "notification.notify";
constexpr std::string_view kWatchCommand = "notification.watch_clicks";

void present_window_of(WebKitWebView* view) {
  if (!view) return;
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // For a view that sits in no window, GTK returns the topmost widget instead, so the type must be
  // checked before the casts.
  if (!GTK_IS_WINDOW(top)) return;
  gtk_window_deiconify(GTK_WINDOW(top));
  gtk_window_present(GTK_WINDOW(top));
}

}  // namespace

// Dropping an older entry first keeps ids unique, and a reused id becomes the newest. One entry is
// added per call, so erasing a single one is enough: the 101st pushes out the first.
void NotificationTargets::remember(std::uint32_t id, std::string target) {
  forget(id);
  targets_.emplace_back(id, std::move(target));
  if (targets_.size() > kKept) targets_.erase(targets_.begin());
}

void NotificationTargets::forget(std::uint32_t id) {
  std::erase_if(targets_, [id](const auto& entry) { return entry.first == id; });
}

// The pointer refers into the vector and is valid only until the next remember or forget.
const std::string* NotificationTargets::find(std::uint32_t id) const {
  auto it = std::find_if(targets_.begin(), targets_.end(),
                         [id](const auto& entry) { return entry.first == id; });
  return it == targets_.end() ? nullptr : &it->second;
}

// Routes clicks on the notifications shown with a target. Listens to the desktop's signals
// from the first such notification on, and only from the owner of the desktop's name (GDBus
// checks the sender): any other client on the bus could send the same signals.
struct NotificationService::Clicks {
  explicit Clicks(std::shared_ptr<const bridge::PageTarget> page) : page(std::move(page)) {}
  Clicks(const Clicks&) = delete;
  Clicks& operator=(const Clicks&) = delete;
  // Both subscriptions hold a raw pointer to this object, so they must end before it goes. Without
  // a bus nothing was ever subscribed.
  ~Clicks() {
    if (!bus) return;
    g_dbus_connection_signal_unsubscribe(bus, action_signal);
    g_dbus_connection_signal_unsubscribe(bus, closed_signal);
    g_object_unref(bus);
  }

  // Runs for every notification with a target, but only the first call subscribes; repeating it
  // would deliver each click twice.
  void listen(GDBusConnection* connection) {
    if (bus) return;
    bus = G_DBUS_CONNECTION(g_object_ref(connection));
    action_signal = subscribe("ActionInvoked", on_action);
    closed_signal = subscribe("NotificationClosed", on_closed);
  }

  guint subscribe(const char* member, GDBusSignalCallback callback) {
    return g_dbus_connection_signal_subscribe(bus, kBusName, kBusName, member, kObjectPath, nullptr,
                                              G_DBUS_SIGNAL_FLAGS_NONE, callback, this, nullptr);
  }

  static void on_action(GDBusConnection*, const char*, const char*, const char*, const char*,
                        GVariant* parameters, gpointer data) {
    auto& self = *static_cast<Clicks*>(data);
    // The type is checked before unpacking, because g_variant_get requires a matching format.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
    guint32 id = 0;
    const char* action = nullptr;
    // "&s" borrows the text from parameters, so action must not be freed or kept beyond this
    // callback.
    g_variant_get(parameters, "(u&s)", &id, &action);
    const std::string* target = self.targets.find(id);
    // The signal also covers notifications of other programs; an id that is not remembered is
    // ignored.
    if (!target || std::string_view(action) != "default") return;
    present_window_of(self.page->view());
    // The window has already been presented by now, so a click has an effect even before the page
    // watches clicks.
    if (self.channel) self.channel->send({{"target", *target}});
  }

  static void on_closed(GDBusConnection*, const char*, const char*, const char*, const char*,
                        GVariant* parameters, gpointer data) {
    auto& self = *static_cast<Clicks*>(data);
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) return;
    guint32 id = 0, reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    // Once closed, the id no longer maps to a target, so a click signal arriving afterwards would
    // be ignored.
    self.targets.forget(id);
  }

  std::shared_ptr<const bridge::PageTarget> page;
  NotificationTargets targets;
  std::optional<bridge::EventChannel> channel;
  GDBusConnection* bus = nullptr;  // owned once listening
  guint action_signal = 0;
  guint closed_signal = 0;
};

namespace {

// Holds everything a notify call needs until its answer. Exactly one owner exists at a time: a
// callback's unique_ptr, or the pending GIO call through its user data.
struct PendingNotify {
  Respond respond;
  std::shared_ptr<NotificationService::Clicks> clicks;
  std::string app_name;
  std::string title;
  std::string body;
  std::optional<std::string> target;
};

void on_notified(GObject* source, GAsyncResult* result, gpointer user_data);

// The bus is fetched without blocking: the first call connects, and a slow or absent bus must
// not freeze the window.
void on_bus(GObject*, GAsyncResult* result, gpointer user_data) {
  auto pending = glib::take_from_callback<PendingNotify>(user_data);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_finish(result, &error);
  if (!bus) {
    pending->respond(bridge::failure(error->message));
    return;
  }
  // Only a notification with a target can be clicked: the "default" action is the click on
  // its body.
  const char* no_actions[] = {nullptr};
  const char* open_action[] = {"default", "Abrir", nullptr};
  if (pending->target) pending->clicks->listen(bus);
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  GVariant* parameters =
      g_variant_new("(susss^asa{sv}i)", pending->app_name.c_str(), 0u, "", pending->title.c_str(),
                    pending->body.c_str(), pending->target ? open_action : no_actions, &hints, -1);
  g_dbus_connection_call(bus, kBusName, kObjectPath, kBusName, "Notify", parameters,
                         G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_notified,
                         glib::hand_to_callback(std::move(pending)));
}

void on_notified(GObject* source, GAsyncResult* result, gpointer user_data) {
  auto pending = glib::take_from_callback<PendingNotify>(user_data);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (!reply) {
    g_dbus_error_strip_remote_error(error);
    pending->respond(bridge::failure(error->message));
    return;
  }
  if (pending->target) {
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    pending->clicks->targets.remember(id, std::move(*pending->target));
  }
  pending->respond(bridge::success());
}

// An optional text argument: none when absent or null.
glib::Result<std::optional<std::string>> read_optional_string_arg(const Json& args,
                                                                  std::string_view key) {
  auto it = args.is_object() ? args.find(key) : args.end();
  if (it == args.end() || it->is_null()) return std::nullopt;
  auto text = bridge::read_string_arg(args, kNotifyCommand, key);
  if (!text) return glib::Fail{std::move(text).error()};
  return std::optional(std::move(text).value());
}

}  // namespace

NotificationService::NotificationService(std::string app_name,
                                         std::shared_ptr<const bridge::PageTarget> page)
    : app_name_(std::move(app_name)), clicks_(std::make_shared<Clicks>(std::move(page))) {}

void NotificationService::register_operations(bridge::CommandRegistry& registry) {
  registry.add_service_operation(
      "notification", "notify", [this](const Json& args, Respond respond) {
        auto title = bridge::read_string_arg(args, kNotifyCommand, "title");
        if (!title) return respond(bridge::failure(title.error()));
        auto body = read_optional_string_arg(args, "body");
        if (!body) return respond(bridge::failure(body.error()));
        auto link = read_optional_string_arg(args, "target");
        if (!link) return respond(bridge::failure(link.error()));
        std::optional<std::string> target = std::move(link).value();
        if (target && target->size() > kMaxNotificationTarget)
          return respond(bridge::failure(bridge::invalid_args(
              kNotifyCommand, "target",
              "longer than " + std::to_string(kMaxNotificationTarget) + " bytes")));
        g_bus_get(
            G_BUS_TYPE_SESSION, nullptr, on_bus,
            new PendingNotify{std::move(respond), clicks_, app_name_, std::move(title).value(),
                              body.value().value_or(""), std::move(target)});
      });
  registry.add_service_operation(
      "notification", "watch_clicks", [this](const Json& args, Respond respond) {
        auto id = bridge::read_channel_arg(args, kWatchCommand, "channel");
        if (!id) return respond(bridge::failure(id.error()));
        clicks_->channel.emplace(clicks_->page, id.value());
        respond(bridge::success());
      });
  registry.add_service_operation(
      "notification", "request_permission",
      [](const Json&, Respond respond) { respond(bridge::success("granted")); });
  registry.add_service_operation(
      "notification", "is_permission_granted",
      [](const Json&, Respond respond) { respond(bridge::success(true)); });
}

std::string_view NotificationService::page_script() const { return page::notification_script(); }

}  // namespace torvane::services

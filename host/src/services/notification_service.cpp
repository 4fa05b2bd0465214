#include "services/notification_service.hpp"

#include <gio/gio.h>

#include <memory>

#include "bridge/page_scripts.hpp"

namespace torvane::services {

namespace {

using bridge::Json;
using bridge::Outcome;
using bridge::Respond;

struct PendingNotify {
  Respond respond;
  std::string app_name;
  std::string title;
  std::string body;
};

void on_notified(GObject* source, GAsyncResult* result, gpointer user_data);

// The bus is fetched without blocking: the first call connects, and a slow or absent bus must
// not freeze the window.
void on_bus(GObject*, GAsyncResult* result, gpointer user_data) {
  std::unique_ptr<PendingNotify> pending(static_cast<PendingNotify*>(user_data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_finish(result, &error);
  if (!bus) {
    pending->respond(Outcome::failure(error->message));
    return;
  }
  const char* no_actions[] = {nullptr};
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  GVariant* parameters =
      g_variant_new("(susss^asa{sv}i)", pending->app_name.c_str(), 0u, "", pending->title.c_str(),
                    pending->body.c_str(), no_actions, &hints, -1);
  g_dbus_connection_call(bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                         "org.freedesktop.Notifications", "Notify", parameters,
                         G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_notified,
                         pending.release());
}

void on_notified(GObject* source, GAsyncResult* result, gpointer user_data) {
  std::unique_ptr<PendingNotify> pending(static_cast<PendingNotify*>(user_data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (!reply) {
    g_dbus_error_strip_remote_error(error);
    pending->respond(Outcome::failure(error->message));
    return;
  }
  pending->respond(Outcome::success());
}

}  // namespace

NotificationService::NotificationService(std::string app_name) : app_name_(std::move(app_name)) {}

void NotificationService::register_operations(bridge::CommandRegistry& registry) {
  registry.add_service_operation(
      "notification", "notify", [this](const Json& args, Respond respond) {
        static constexpr std::string_view kCommand = "notification.notify";
        std::string title, body, error;
        if (!bridge::read_string_arg(args, kCommand, "title", title, error)) {
          respond(Outcome::failure(error));
          return;
        }
        if (args.contains("body") && !args["body"].is_null() &&
            !bridge::read_string_arg(args, kCommand, "body", body, error)) {
          respond(Outcome::failure(error));
          return;
        }
        g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus,
                  std::make_unique<PendingNotify>(PendingNotify{std::move(respond), app_name_,
                                                                std::move(title), std::move(body)})
                      .release());
      });
  registry.add_service_operation(
      "notification", "request_permission",
      [](const Json&, Respond respond) { respond(Outcome::success("granted")); });
  registry.add_service_operation(
      "notification", "is_permission_granted",
      [](const Json&, Respond respond) { respond(Outcome::success(true)); });
}

std::string_view NotificationService::page_script() const { return page::notification_script(); }

}  // namespace torvane::services

#include "app/unique_instance.hpp"

namespace torvane::app {

UniqueInstance::UniqueInstance(const std::string& app_id, bool unique)
    : app_(g_application_new(app_id.c_str(),
                             unique ? G_APPLICATION_DEFAULT_FLAGS : G_APPLICATION_NON_UNIQUE)) {
  handler_ = g_signal_connect(app_.get(), "activate", G_CALLBACK(on_activate), this);
  // GApplication goes on without a bus and says nothing of it; asking first gives the reason.
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    alone_reason_ = error->message;
    return;
  }
  GApplication* app = app_.get();
  if (!g_application_register(app, nullptr, &error)) {
    alone_reason_ = error->message;
    return;
  }
  role_ = g_application_get_is_remote(app) ? Role::remote : Role::primary;
}

UniqueInstance::~UniqueInstance() { g_signal_handler_disconnect(app_.get(), handler_); }

void UniqueInstance::on_present(std::function<void()> present) { present_ = std::move(present); }

void UniqueInstance::ask_to_present() {
  GApplication* app = app_.get();
  g_application_activate(app);
  if (GDBusConnection* bus = g_application_get_dbus_connection(app))
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

void UniqueInstance::release() {
  GApplication* app = app_.get();
  GDBusConnection* bus = g_application_get_dbus_connection(app);
  if (role_ != Role::primary || bus == nullptr) return;
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
      g_variant_new("(s)", g_application_get_application_id(app)), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
}

void UniqueInstance::on_activate(GApplication*, gpointer self) {
  auto& instance = *static_cast<UniqueInstance*>(self);
  if (instance.present_) instance.present_();
}

}  // namespace torvane::app

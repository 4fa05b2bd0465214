#include "services/power_service.hpp"

#include "glib/callback.hpp"

namespace torvane::services {

using bridge::Json;
using bridge::Respond;

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";

bool cancelled(const GError* error) {
  return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

}  // namespace

// One watch call on its way: the service outlives every step but a cancelled one, which ends
// without touching it.
struct PowerService::Watch {
  PowerService* service;
  std::uint64_t channel;
  Respond respond;
};

PowerService::PowerService(std::shared_ptr<const bridge::PageTarget> page,
                           std::string system_bus_address)
    : page_(std::move(page)),
      address_(std::move(system_bus_address)),
      cancellable_(g_cancellable_new()) {}

PowerService::~PowerService() {
  g_cancellable_cancel(cancellable_);
  if (signal_id_) g_dbus_connection_signal_unsubscribe(bus_, signal_id_);
  g_clear_object(&bus_);
  g_object_unref(cancellable_);
}

std::string PowerService::system_bus_address() {
  g_autofree char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
  return address ? address : "";
}

void PowerService::register_operations(bridge::CommandRegistry& registry) {
  registry.add_service_operation("power", "watch", [this](const Json& args, Respond respond) {
    auto id = bridge::read_channel_arg(args, "power.watch", "channel");
    if (!id) return respond(bridge::failure(id.error()));
    auto watch = std::make_unique<Watch>(Watch{this, id.value(), std::move(respond)});
    if (bus_) return check_logind(std::move(watch));
    if (address_.empty()) return answer(std::move(watch), false);
    // A connection of our own: the shared system bus would end the whole program should the
    // bus ever close.
    g_dbus_connection_new_for_address(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable_, on_connected, glib::hand_to_callback(std::move(watch)));
  });
  registry.add_document_gone_hook([this] { channel_.reset(); });
}

void PowerService::on_connected(GObject*, GAsyncResult* result, gpointer data) {
  auto watch = glib::take_from_callback<Watch>(data);
  g_autoptr(GError) error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_finish(result, &error);
  if (cancelled(error)) return;
  PowerService& service = *watch->service;
  if (bus == nullptr) return service.answer(std::move(watch), false);
  // Two watches may have connected at once; the first connection stays.
  if (service.bus_ == nullptr) {
    service.bus_ = bus;
  } else {
    g_object_unref(bus);
  }
  service.check_logind(std::move(watch));
}

// logind may be gone from a bus that stays (a container, a system without it): each watch asks.
void PowerService::check_logind(std::unique_ptr<Watch> watch) {
  g_dbus_connection_call(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", kLogind),
                         G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
                         on_owner_checked, glib::hand_to_callback(std::move(watch)));
}

void PowerService::on_owner_checked(GObject* bus, GAsyncResult* result, gpointer data) {
  auto watch = glib::take_from_callback<Watch>(data);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (cancelled(error)) return;
  gboolean owned = FALSE;
  if (reply) g_variant_get(reply, "(b)", &owned);
  watch->service->answer(std::move(watch), owned);
}

void PowerService::answer(std::unique_ptr<Watch> watch, bool available) {
  if (available && signal_id_ == 0) {
    signal_id_ = g_dbus_connection_signal_subscribe(bus_, kLogind, "org.freedesktop.login1.Manager",
                                                    "PrepareForSleep", "/org/freedesktop/login1",
                                                    nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                    on_prepare_for_sleep, this, nullptr);
  }
  // A watch told "not available" hears nothing, whatever an earlier one was told.
  if (available) {
    channel_.emplace(page_, watch->channel);
  } else {
    channel_.reset();
  }
  watch->respond(bridge::success({{"available", available}}));
}

void PowerService::on_prepare_for_sleep(GDBusConnection*, const char*, const char*, const char*,
                                        const char*, GVariant* parameters, gpointer self) {
  auto& service = *static_cast<PowerService*>(self);
  if (!service.channel_ || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  gboolean sleeping = FALSE;
  g_variant_get(parameters, "(b)", &sleeping);
  service.channel_->send({{"sleeping", static_cast<bool>(sleeping)}});
}

}  // namespace torvane::services

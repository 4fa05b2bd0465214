// The "power" service: the machine going to sleep and waking, from logind's PrepareForSleep on the
// system bus.
//   power.watch {channel} → {available: true}; then {sleeping: true} as the machine goes to
//     sleep and {sleeping: false} as it wakes. A later watch replaces the channel.
//   Without a system bus, or with no logind on it: {available: false}, and nothing is ever sent.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>

#include "bridge/command_registry.hpp"
#include "bridge/web_bridge.hpp"

namespace torvane::services {

class PowerService {
 public:
  // `system_bus_address`: the bus logind is on (see system_bus_address()).
  PowerService(std::shared_ptr<const bridge::PageTarget> page, std::string system_bus_address);
  PowerService(const PowerService&) = delete;
  PowerService& operator=(const PowerService&) = delete;
  ~PowerService();
  void register_operations(bridge::CommandRegistry& registry);

  // The system bus's address as this process would reach it (DBUS_SYSTEM_BUS_ADDRESS, or the
  // system's own socket).
  static std::string system_bus_address();

 private:
  struct Watch;
  static void on_connected(GObject*, GAsyncResult* result, gpointer watch);
  static void on_owner_checked(GObject* bus, GAsyncResult* result, gpointer watch);
  static void on_prepare_for_sleep(GDBusConnection*, const char* sender, const char* path,
                                   const char* interface, const char* signal, GVariant* parameters,
                                   gpointer self);
  void check_logind(std::unique_ptr<Watch> watch);
  void answer(std::unique_ptr<Watch> watch, bool available);

  std::shared_ptr<const bridge::PageTarget> page_;
  std::string address_;
  GCancellable* cancellable_;
  GDBusConnection* bus_ = nullptr;
  guint signal_id_ = 0;
  std::optional<bridge::EventChannel> channel_;
};

}  // namespace torvane::services

// The "network" service: whether the desktop has a network, from GNetworkMonitor.
//   network.watch   {channel} → { "online": boolean }, the state now
// From then on { "online": boolean } goes on the channel each time the state changes (the
// monitor reports the same state many times; only changes are sent). A later watch replaces
// the channel.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>

#include "bridge/command_registry.hpp"
#include "bridge/web_bridge.hpp"

namespace torvane::services {

// What the page was last told.
class OnlineState {
 public:
  explicit OnlineState(bool online) : online_(online) {}
  // Takes a report of the monitor; true when it changes the state.
  bool report(bool online) {
    const bool changed = online != online_;
    online_ = online;
    return changed;
  }
  bool online() const { return online_; }

 private:
  bool online_;
};

class NetworkService {
 public:
  explicit NetworkService(std::shared_ptr<const bridge::PageTarget> page);
  NetworkService(const NetworkService&) = delete;
  NetworkService& operator=(const NetworkService&) = delete;
  ~NetworkService();
  void register_operations(bridge::CommandRegistry& registry);

 private:
  static void on_network_changed(GNetworkMonitor*, gboolean available, gpointer self);

  std::shared_ptr<const bridge::PageTarget> page_;
  GNetworkMonitor* monitor_ = nullptr;  // the process's own, from the first watch on
  gulong handler_ = 0;
  std::optional<OnlineState> state_;
  std::optional<bridge::EventChannel> channel_;
};

}  // namespace torvane::services

#include "services/network_service.hpp"

namespace torvane::services {

using bridge::Json;
using bridge::Reply;
using bridge::Respond;

NetworkService::NetworkService(std::shared_ptr<const bridge::PageTarget> page)
    : page_(std::move(page)) {}

NetworkService::~NetworkService() {
  // The signal carries a raw pointer to this service, so it must be disconnected first. The
  // default monitor is borrowed and not released.
  if (handler_) g_signal_handler_disconnect(monitor_, handler_);
}

void NetworkService::register_operations(bridge::CommandRegistry& registry) {
  registry.add_service_operation("network", "watch", [this](const Json& args, Respond respond) {
    auto id = bridge::read_channel_arg(args, "network.watch", "channel");
    if (!id) return respond(bridge::failure(id.error()));
    if (!monitor_) {
      monitor_ = g_network_monitor_get_default();
      handler_ =
          g_signal_connect(monitor_, "network-changed", G_CALLBACK(on_network_changed), this);
    }
    state_.emplace(g_network_monitor_get_network_available(monitor_));
    channel_.emplace(page_, id.value());
    respond(bridge::success({{"online", state_->online()}}));
  });
}

void NetworkService::on_network_changed(GNetworkMonitor*, gboolean available, gpointer self) {
  auto& service = *static_cast<NetworkService*>(self);
  if (service.state_->report(available))
    service.channel_->send({{"online", service.state_->online()}});
}

}  // namespace torvane::services

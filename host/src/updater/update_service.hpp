// The "updater" service. This build answers both operations with a refusal: checking the
// release feed, verifying and installing packages come with the update work, which will take
// the updater settings of the application configuration and report download progress on an
// event channel (bridge/web_bridge.hpp).
//   updater.check                 {}                       → update record or null
//   updater.download_and_install  {rid, onEvent: channel}  → null once installed
#pragma once

#include "bridge/command_registry.hpp"

namespace torvane::updater {

class UpdateService {
 public:
  void register_operations(bridge::CommandRegistry& registry);
};

}  // namespace torvane::updater

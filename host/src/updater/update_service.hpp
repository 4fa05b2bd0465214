// The "updater" service on the bridge:
//   updater.check                 {}                       → update record or null
//   updater.download_and_install  {rid, onEvent: channel}  → null once installed; the channel
//                                 carries "Started", "Progress" and "Finished" on the way.
// Its operations are registered before the configuration exists; `start` hands them the engine.
#pragma once

#include <memory>

#include "bridge/command_registry.hpp"
#include "bridge/web_bridge.hpp"
#include "updater/updater.hpp"
#include "updater/updater_settings.hpp"

namespace torvane::updater {

class UpdateService {
 public:
  explicit UpdateService(std::shared_ptr<const bridge::PageTarget> page);
  void register_operations(bridge::CommandRegistry& registry);
  void start(const UpdaterSettings& settings, UpdaterEnvironment environment);

  // The running program at `program` (its file resolved at start), with the kind its package
  // recorded.
  static UpdaterEnvironment environment_of_this_process(const std::string& version,
                                                        const std::string& program);

 private:
  void check(bridge::Respond respond);
  void download_and_install(const bridge::Json& args, bridge::Respond respond);

  std::shared_ptr<const bridge::PageTarget> page_;
  glib::GObjectPtr<GTlsDatabase> release_authorities_;
  std::unique_ptr<Updater> updater_;
};

}  // namespace torvane::updater

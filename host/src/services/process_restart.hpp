// The "process" service: restart.
//   process.restart {} → never answers; the event loop stops and the program starts again.
#pragma once

#include <functional>
#include <vector>

#include "bridge/command_registry.hpp"

namespace torvane::services {

class ProcessRestart {
 public:
  explicit ProcessRestart(std::function<void()> request_restart);
  void register_operations(bridge::CommandRegistry& registry);

 private:
  std::function<void()> request_restart_;
  // The callers' promises stay pending until the process is replaced.
  std::vector<bridge::Respond> unanswered_;
};

}  // namespace torvane::services

// The "process" service: restart.
//   process.restart {} → never answers; the event loop stops and the program starts again.
#pragma once

#include <functional>
#include <string>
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

// Where this program's file lives, read once at start: an update may later put a new file in
// its place, and a restart must run that file, not the image this process was started from
// (which /proc/self/exe keeps pointing at). Falls back to `argv0` looked up in PATH.
std::string resolve_program_path(const char* argv0);

// Replaces this process with `program` started with `argv`; returns only when exec failed,
// with the system's error text.
std::string exec_program(const std::string& program, char** argv);

}  // namespace torvane::services

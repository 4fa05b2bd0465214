/*
 * Restarts the program in two steps: the operation only asks for the restart through a callback,
 * and exec_program later replaces the process with the path found by resolve_program_path.
 */
#include "services/process_restart.hpp"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace torvane::services {

ProcessRestart::ProcessRestart(std::function<void()> request_restart)
    : request_restart_(std::move(request_restart)) {}

void ProcessRestart::register_operations(bridge::CommandRegistry& registry) {
  // The handler captures `this`, so this object must outlive the registered operation.
  registry.add_service_operation("process", "restart",
                                 [this](const bridge::Json&, bridge::Respond respond) {
                                   unanswered_.push_back(std::move(respond));
                                   request_restart_();
                                 });
}

// Without a readable link or a PATH match the result is `argv0` unchanged, or an empty string when
// that is null.
std::string resolve_program_path(const char* argv0) {
  g_autofree char* link = g_file_read_link("/proc/self/exe", nullptr);
  if (link) return link;
  g_autofree char* found = argv0 ? g_find_program_in_path(argv0) : nullptr;
  return found ? found : (argv0 ? argv0 : "");
}

std::string exec_program(const std::string& program, char** argv) {
  // execv does not search PATH, and `argv` must end with a null pointer.
  execv(program.c_str(), argv);
  return std::strerror(errno);
}

}  // namespace torvane::services

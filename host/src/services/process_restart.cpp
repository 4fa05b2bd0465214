#include "services/process_restart.hpp"

namespace torvane::services {

ProcessRestart::ProcessRestart(std::function<void()> request_restart)
    : request_restart_(std::move(request_restart)) {}

void ProcessRestart::register_operations(bridge::CommandRegistry& registry) {
  registry.add_service_operation("process", "restart",
                                 [this](const bridge::Json&, bridge::Respond respond) {
                                   unanswered_.push_back(std::move(respond));
                                   request_restart_();
                                 });
}

}  // namespace torvane::services

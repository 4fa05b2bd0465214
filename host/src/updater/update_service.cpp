#include "updater/update_service.hpp"

namespace torvane::updater {

namespace {

void refuse(const bridge::Json&, bridge::Respond respond) {
  respond(bridge::Outcome::failure("updates are not available in this build"));
}

}  // namespace

void UpdateService::register_operations(bridge::CommandRegistry& registry) {
  registry.add_service_operation("updater", "check", refuse);
  registry.add_service_operation("updater", "download_and_install", refuse);
}

}  // namespace torvane::updater

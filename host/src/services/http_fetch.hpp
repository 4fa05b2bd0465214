// One proxied request: allow-list check, header completion, the exchange itself and the
// redirects, each of which must stay on the allow-list.
#pragma once

#include <memory>

#include "bridge/command_registry.hpp"
#include "services/http_context.hpp"
#include "services/http_wire.hpp"

namespace torvane::services {

void start_fetch(std::shared_ptr<HttpContext> context, FetchRequest request,
                 bridge::Respond respond);

}  // namespace torvane::services

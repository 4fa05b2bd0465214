// Health probes: how long an endpoint takes to answer a GET with its status line and headers,
// and for https what its certificate says. Any http(s) endpoint may be probed (users watch their
// own services), so credentials only go to the allowed origins and the body is read only for an
// assertion, at most its first 64 KiB, of which only the verdict is answered.
#pragma once

#include <memory>

#include "bridge/command_registry.hpp"
#include "services/http_context.hpp"
#include "services/http_wire.hpp"

namespace torvane::services {

void start_probe(std::shared_ptr<HttpContext> context, ProbeRequest request,
                 bridge::Respond respond);

}  // namespace torvane::services

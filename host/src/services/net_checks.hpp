// Checks of a service below HTTP, for the nodes that watch a port or a name. Like probes they
// may reach any host the page names (users watch their own services), so they send nothing of
// the page's but the connect or the question, and they are cancelled with their document.
//
// net.tcp_check {host, port, timeoutMs?}
//   Connects to host:port directly (never through a proxy: the proxy's port is not the one
//   watched) and closes at once. host is a name or an IP address, read by the probe's rules for
//   a URL's host. timeoutMs defaults to 10000 and is at most the total limit.
//   → {ok, latencyMs (the connect time, name lookup included), error?: "refused" | "timeout" |
//      "unreachable" | "not-found"}
//   Rejections: "host not allowed on the configured scope: {host}", "Request canceled", or the
//   transport's error text for any other failure.
//
// net.dns_check {name, expect?, timeoutMs?}
//   Resolves name with the system's resolver; expect is an IP address that must be among the
//   answers.
//   → {ok, latencyMs, addresses: [text], error?: "not-found" | "timeout" | "mismatch"}
//   Rejections as for net.tcp_check.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command_registry.hpp"
#include "services/http_allow_list.hpp"
#include "services/http_context.hpp"

namespace torvane::services {

using bridge::Json;

inline constexpr unsigned kDefaultNetCheckTimeoutMs = 10'000;

// `host` by the rules of a probe's URL host: lower case, punycode for IDN, IPv6 without
// brackets; none when a URL with that host would be refused.
std::optional<std::string> check_host(std::string_view host);

// net.tcp_check and net.dns_check, on the proxy's requests in flight.
void register_net_checks(bridge::CommandRegistry& registry, std::shared_ptr<HttpContext> context);

}  // namespace torvane::services

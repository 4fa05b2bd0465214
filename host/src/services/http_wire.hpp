// The JSON shapes of the proxy's bridge operations (documented in http_proxy.hpp): arguments are
// decoded strictly into plain records, answers are built from plain records.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command_registry.hpp"
#include "glib/result.hpp"
#include "services/body_assertion.hpp"
#include "services/http_headers.hpp"

namespace torvane::services {

using bridge::Json;

inline constexpr int kDefaultMaxRedirections = 20;
inline constexpr unsigned kDefaultProbeTimeoutMs = 5000;

struct FetchRequest {
  std::string id;  // the page's id in its JSON form; opaque to the host
  std::string method;
  std::string url;
  HeaderList headers;
  std::optional<std::string> body;  // bytes; none when the page sent no body
  int max_redirections = kDefaultMaxRedirections;
  std::optional<unsigned> connect_timeout_ms;
  bool relax_certificate_checks = false;
};

struct ProbeRequest {
  std::string id;  // empty when the page does not need to cancel it
  std::string url;
  HeaderList headers;
  unsigned timeout_ms = kDefaultProbeTimeoutMs;
  std::optional<BodyAssertion> assertion;  // none: the body is not read
};

struct FetchResponse {
  unsigned status = 0;
  std::string url;
  HeaderList headers;
  std::shared_ptr<GBytes> body;  // as received; never null
};

// On failure these return nothing and set `error` to the bridge's "invalid args" text.
glib::Result<FetchRequest> decode_fetch_request(const Json& args);
glib::Result<ProbeRequest> decode_probe_request(const Json& args);
glib::Result<std::string> decode_cancel_id(const Json& args);

// The body travels as text when it is valid UTF-8, otherwise as base64; either way as a byte
// text of the answer, not copied into its JSON value.
bridge::Reply encode_fetch_response(FetchResponse response);
Json encode_probe_result(unsigned status, long latency_ms);

}  // namespace torvane::services

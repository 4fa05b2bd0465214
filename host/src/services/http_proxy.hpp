// The host's HTTP proxy: the only way the dashboard document reaches the network.
//
// Operations (all answered once, on the main thread; every request of a document is cancelled
// when the document goes, reloaded or not):
//
// http.fetch {id, method, url, headers, body, bodyBase64?, maxRedirections?, connectTimeout?,
//             danger?}
//   id               integer or text chosen by the page; names the request for http.cancel
//   method           "GET", "POST", …
//   url              absolute http(s) URL; must be on one of the allowed origins
//   headers          [[name, value], …]
//   body             text (UTF-8) or null
//   bodyBase64       the body as base64, for bytes that are not UTF-8 (instead of body)
//   maxRedirections  redirects followed at most (default 20); the next 3xx is the answer
//   connectTimeout   milliseconds allowed for connecting (TLS included), instead of the limit's
//   danger           {acceptInvalidCerts, acceptInvalidHostnames}: refused when either is true
//   A proxy argument is refused: requests go through the proxy of the system's settings.
//   → {status, statusText, url, headers: [[name, value], …], body, bodyEncoding: "utf8"|"base64"}
//   Rejections: "url not allowed on the configured scope: {url}", "Request canceled",
//   "Could not connect within {ms} ms", "No response headers within {ms} ms",
//   "Request not complete within {ms} ms", "response body larger than 32 MiB", or the
//   transport's error text. (Limits: HttpLimits.)
//
// http.cancel {id}
//   Aborts the fetch or probe with that id if it is still running; answers null either way.
//
// http.probe {id?, url, headers?, timeoutMs?, assert?}
//   GET of any http(s) URL for health checks. Of the page's headers only Accept, Cache-Control
//   and User-Agent go, and Authorization to allowed origins; the rest are dropped. timeoutMs
//   defaults to 5000 and is at most the total limit. assert is {kind: "contains", text} or
//   {kind: "json-field", path: "a.b", equals}; only with it is the body read, at most 64 KiB.
//   → {status, ok, latencyMs, tls?: {notValidAfter, issuer, daysLeft},
//      assertion?: "match" | "no-match" | "not-json" | "too-large"}; a certificate the handshake
//   refused answers {status: 0, ok: false, latencyMs, tlsError: "expired" | "unknown-issuer" |
//   "name-mismatch" | "invalid", tls?}. Rejections as for http.fetch, and
//   "No answer within {ms} ms".
//
// net.tcp_check and net.dns_check: see net_checks.hpp.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/command_registry.hpp"
#include "services/http_limits.hpp"

namespace torvane::services {

struct HttpProxyConfig {
  std::vector<std::string> allowed_origins;  // "https://api.vercel.com", … (scheme://host[:port])
  std::string document_origin;               // "torvane://localhost", sent as Origin
  GTlsDatabase* tls_database = nullptr;      // nullptr = the system's
  HttpLimits limits = {};
};

struct HttpContext;

class HttpProxy {
 public:
  explicit HttpProxy(HttpProxyConfig config);
  ~HttpProxy();
  HttpProxy(const HttpProxy&) = delete;
  HttpProxy& operator=(const HttpProxy&) = delete;

  // http.fetch, http.cancel, http.probe, net.tcp_check, net.dns_check, and the cancelling of a
  // gone document's requests.
  void register_operations(bridge::CommandRegistry& registry);

 private:
  // Shared with the requests in flight, which may outlive the proxy by one callback.
  std::shared_ptr<HttpContext> context_;
};

}  // namespace torvane::services

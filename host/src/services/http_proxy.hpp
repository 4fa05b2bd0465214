// The host's HTTP proxy: the only way the dashboard document reaches the network.
//
// Operations (all answered once, on the main thread):
//
// http.fetch {id, method, url, headers, body, bodyBase64?, maxRedirections?, connectTimeout?,
//             proxy?, danger?}
//   id               integer or text chosen by the page; names the request for http.cancel
//   method           "GET", "POST", …
//   url              absolute http(s) URL; must be on one of the allowed origins
//   headers          [[name, value], …]
//   body             text (UTF-8) or null
//   bodyBase64       the body as base64, for bytes that are not UTF-8 (instead of body)
//   maxRedirections  redirects followed at most (default 20); the next 3xx is the answer
//   connectTimeout   milliseconds allowed for connecting (TLS included)
//   proxy            URL of a proxy every request of this call goes through
//   danger           {acceptInvalidCerts, acceptInvalidHostnames}: refused when either is true
//   → {status, statusText, url, headers: [[name, value], …], body, bodyEncoding: "utf8"|"base64"}
//   Rejections: "url not allowed on the configured scope: {url}", "Request canceled", or the
//   transport's error text.
//
// http.cancel {id}
//   Aborts the fetch or probe with that id if it is still running; answers null either way.
//
// http.probe {id?, url, headers?, timeoutMs?}
//   GET of any http(s) URL for health checks; the body is never read. Credentials are only sent
//   to allowed origins. timeoutMs defaults to 5000.
//   → {status, ok, latencyMs}; rejections as for http.fetch.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/command_registry.hpp"

namespace torvane::services {

struct HttpProxyConfig {
  std::vector<std::string> allowed_origins;  // "https://api.vercel.com", … (scheme://host[:port])
  std::string document_origin;               // "torvane://localhost", sent as Origin
  GTlsDatabase* tls_database = nullptr;      // nullptr = the system's
};

struct HttpContext;

class HttpProxy {
 public:
  explicit HttpProxy(HttpProxyConfig config);
  ~HttpProxy();
  HttpProxy(const HttpProxy&) = delete;
  HttpProxy& operator=(const HttpProxy&) = delete;

  void register_operations(
      bridge::CommandRegistry& registry);  // http.fetch, http.cancel, http.probe

 private:
  // Shared with the requests in flight, which may outlive the proxy by one callback.
  std::shared_ptr<HttpContext> context_;
};

}  // namespace torvane::services

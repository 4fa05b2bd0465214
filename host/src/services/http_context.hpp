// What the proxy's requests share: the allow-list, the sessions, and the ids of the requests in
// flight so that http.cancel can reach them.
#pragma once

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <map>
#include <string>

#include "services/http_allow_list.hpp"
#include "services/http_glib.hpp"
#include "services/http_headers.hpp"

namespace torvane::services {

class RequestsInFlight {
 public:
  // False when the id already names a running request.
  bool add(const std::string& id, GCancellable* cancellable);
  void remove(const std::string& id);
  void cancel(const std::string& id);
  void cancel_all();

 private:
  std::map<std::string, app::GObjectPtr<GCancellable>> requests_;
};

// Cancels a request when its time runs out. Lives inside the request's state, so the timer
// never outlives what it points at.
class CancelTimer {
 public:
  CancelTimer() = default;
  CancelTimer(const CancelTimer&) = delete;
  CancelTimer& operator=(const CancelTimer&) = delete;
  ~CancelTimer() { stop(); }

  void start(unsigned milliseconds, GCancellable* cancellable);
  void stop();
  bool fired() const { return fired_; }

 private:
  static gboolean on_timeout(gpointer self);
  guint source_ = 0;
  GCancellable* cancellable_ = nullptr;  // owned by the request that owns this timer
  bool fired_ = false;
};

// Sessions for requests the page sends through a proxy of its choosing, one per proxy URL so
// that such requests keep their connections too. Bounded: past a few proxies it starts afresh
// (requests in flight keep their own reference).
class ProxySessions {
 public:
  SoupSession* session_for(GTlsDatabase* tls_database, const std::string& proxy_url);

 private:
  static constexpr std::size_t kMaxProxies = 8;
  std::map<std::string, app::GObjectPtr<SoupSession>> sessions_;
};

struct HttpContext {
  HttpAllowList allow_list;
  std::string document_origin;
  app::GObjectPtr<GTlsDatabase> tls_database;  // none: the system's
  app::GObjectPtr<SoupSession> session;
  RequestsInFlight in_flight;
  ProxySessions proxy_sessions;
};

// A request message that does not follow redirects on its own (each hop is checked against the
// allow-list first) and carries exactly `headers`; empty when libsoup will not take the URL.
app::GObjectPtr<SoupMessage> new_request_message(const std::string& method, const CheckedUrl& url,
                                                 const HeaderList& headers);

// The rejection text of a URL that passed the checks but that libsoup still refuses.
std::string unusable_url_text(std::string_view command, std::string_view url);

// The rejection text of a request that ended with `error`: the transport's own text, "Request
// canceled" when the page cancelled it, `timeout_text` when `timer` cancelled it.
std::string request_failure_text(const GError* error, const CancelTimer& timer,
                                 std::string_view timeout_text);

// A session without cookie jar or cache: every request carries only what the page gave it.
// An empty proxy URL leaves proxy choice to the system's settings.
app::GObjectPtr<SoupSession> make_http_session(GTlsDatabase* tls_database,
                                               const std::string& proxy_url);

}  // namespace torvane::services

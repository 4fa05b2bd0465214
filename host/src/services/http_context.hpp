// What the proxy's requests share: the allow-list, the session, the limits, and the requests in
// flight so that http.cancel (by id) and the end of their document (all of them) can reach them.
#pragma once

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "glib/gobject_ptr.hpp"
#include "services/http_allow_list.hpp"
#include "services/http_headers.hpp"
#include "services/http_limits.hpp"

namespace torvane::services {

class RequestsInFlight {
 public:
  // False when the id already names a running request. A request without id (an empty one) is
  // reached only by cancel_all.
  bool add(const std::string& id, GCancellable* cancellable);
  void remove(const std::string& id, GCancellable* cancellable);
  void cancel(const std::string& id);
  void cancel_all();

 private:
  std::map<std::string, glib::GObjectPtr<GCancellable>> named_;
  std::vector<glib::GObjectPtr<GCancellable>> unnamed_;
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
  bool running() const { return source_ != 0; }
  bool fired() const { return fired_; }

 private:
  static gboolean on_timeout(gpointer self);
  guint source_ = 0;
  GCancellable* cancellable_ = nullptr;  // owned by the request that owns this timer
  bool fired_ = false;
};

struct HttpContext {
  HttpAllowList allow_list;
  std::string document_origin;
  HttpLimits limits;
  glib::GObjectPtr<SoupSession> session;
  RequestsInFlight in_flight;
};

// A request message that does not follow redirects on its own (each hop is checked against the
// allow-list first) and carries exactly `headers`; empty when libsoup will not take the URL.
glib::GObjectPtr<SoupMessage> new_request_message(const std::string& method, const CheckedUrl& url,
                                                  const HeaderList& headers);

// The rejection text of a URL that passed the checks but that libsoup still refuses.
std::string unusable_url_text(std::string_view command, std::string_view url);

// The rejection text of a request that ended with `error`: the transport's own text; once it was
// cancelled, `timed_out` when one of its time limits did it, otherwise "Request canceled".
std::string request_failure_text(const GError* error, std::optional<std::string> timed_out);

// A session without cookie jar or cache: every request carries only what the page gave it. It
// goes through the proxy the system's settings name, never one the page names: the providers'
// tokens travel in these requests.
glib::GObjectPtr<SoupSession> make_http_session(GTlsDatabase* tls_database);

}  // namespace torvane::services

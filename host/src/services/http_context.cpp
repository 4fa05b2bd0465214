#include "services/http_context.hpp"

#include <vector>

#include "bridge/command_registry.hpp"

namespace torvane::services {

namespace {

// Longer than the document's longest common poll interval (120 s).
constexpr unsigned kIdleConnectionSeconds = 150;

}  // namespace

bool RequestsInFlight::add(const std::string& id, GCancellable* cancellable) {
  if (id.empty()) {
    unnamed_.push_back(glib::share(cancellable));
    return true;
  }
  return named_.try_emplace(id, glib::share(cancellable)).second;
}

void RequestsInFlight::remove(const std::string& id, GCancellable* cancellable) {
  if (!id.empty()) {
    named_.erase(id);
    return;
  }
  std::erase_if(unnamed_, [&](const auto& running) { return running.get() == cancellable; });
}

void RequestsInFlight::cancel(const std::string& id) {
  auto it = named_.find(id);
  if (it != named_.end()) g_cancellable_cancel(it->second.get());
}

void RequestsInFlight::cancel_all() {
  // Cancelling may end a request and remove it from its list: walk a copy.
  std::vector<glib::GObjectPtr<GCancellable>> running;
  for (auto& [id, cancellable] : named_) running.push_back(glib::share(cancellable.get()));
  for (auto& cancellable : unnamed_) running.push_back(glib::share(cancellable.get()));
  for (auto& cancellable : running) g_cancellable_cancel(cancellable.get());
}

void CancelTimer::start(unsigned milliseconds, GCancellable* cancellable) {
  stop();
  cancellable_ = cancellable;
  source_ = g_timeout_add(milliseconds, on_timeout, this);
}

void CancelTimer::stop() {
  if (source_) g_source_remove(source_);
  source_ = 0;
}

gboolean CancelTimer::on_timeout(gpointer self) {
  auto* timer = static_cast<CancelTimer*>(self);
  timer->source_ = 0;
  timer->fired_ = true;
  g_cancellable_cancel(timer->cancellable_);
  return G_SOURCE_REMOVE;
}

glib::GObjectPtr<SoupMessage> new_request_message(const std::string& method, const CheckedUrl& url,
                                                  const HeaderList& headers) {
  g_autoptr(GUri) uri = g_uri_parse(url.to_string().c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (!uri) return {};
  auto message = glib::adopt(soup_message_new_from_uri(method.c_str(), uri));
  if (!message) return {};
  soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
  SoupMessageHeaders* request_headers = soup_message_get_request_headers(message.get());
  for (const auto& [name, value] : headers)
    soup_message_headers_append(request_headers, name.c_str(), value.c_str());
  return message;
}

std::string unusable_url_text(std::string_view command, std::string_view url) {
  return bridge::invalid_args(command, "url", "not a usable URL: " + std::string(url));
}

std::string request_failure_text(const GError* error, std::optional<std::string> timed_out) {
  if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return error->message;
  return timed_out ? std::move(*timed_out) : "Request canceled";
}

glib::GObjectPtr<SoupSession> make_http_session(GTlsDatabase* tls_database) {
  auto session = glib::adopt(soup_session_new());
  // The document polls most lists once a minute, some every two: libsoup's default closes a
  // connection idle for 60 s, just before the next poll, which then pays a new connection and
  // TLS handshake. A server that ends idle connections sooner still does.
  soup_session_set_idle_timeout(session.get(), kIdleConnectionSeconds);
  // The decoder would ask for gzip and deflate on every request and hand back the decoded body
  // under the server's Content-Encoding and Content-Length, headers that no longer describe it.
  // Without it only the encodings the page or the proxy name are asked for, and the body comes
  // back exactly as the headers say.
  soup_session_remove_feature_by_type(session.get(), SOUP_TYPE_CONTENT_DECODER);
  if (tls_database) soup_session_set_tls_database(session.get(), tls_database);
  return session;
}

}  // namespace torvane::services

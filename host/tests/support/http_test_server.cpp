/*
 * Binds a libsoup server to a free loopback port, copies each incoming request into a record, then
 * answers it through the route registered for its exact path, or with 404. No thread is started
 * here: requests are handled only while the main context the server listens on is iterated, so a
 * test has to run that context while it waits for a reply. The record is stored before the route
 * is called, so a route already finds its own request last in requests().
 */
#include "support/http_test_server.hpp"

#include <stdexcept>

namespace torvane::testing {

// Names compare without regard to ASCII case, and the first match wins when a header is repeated.
// The pointer leads into this record, so it must not outlive it.
const std::string* RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (g_ascii_strcasecmp(key.c_str(), std::string(name).c_str()) == 0) return &value;
  return nullptr;
}

TestServer::TestServer(const TestCertificates* tls)
    : server_(soup_server_new(nullptr, nullptr)), tls_(tls != nullptr) {
  g_autoptr(GError) error = nullptr;
  if (tls) {
    g_autoptr(GTlsCertificate) certificate = g_tls_certificate_new_from_files(
        tls->certificate_file().c_str(), tls->key_file().c_str(), &error);
    if (!certificate) throw std::runtime_error(error->message);
    soup_server_set_tls_certificate(server_, certificate);
  }
  // A null path catches every request, leaving the lookup to on_request. The raw `this` must stay
  // at one address, which the deleted copy operations ensure.
  soup_server_add_handler(server_, nullptr, on_request, this, nullptr);
  auto options = static_cast<SoupServerListenOptions>(SOUP_SERVER_LISTEN_IPV4_ONLY |
                                                      (tls ? SOUP_SERVER_LISTEN_HTTPS : 0));
  // Port 0 lets the system choose a free port, so the real number has to be read back from the
  // server's URIs.
  if (!soup_server_listen_local(server_, 0, options, &error))
    throw std::runtime_error(error->message);
  GSList* uris = soup_server_get_uris(server_);
  port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

TestServer::~TestServer() {
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

void TestServer::route(std::string path, Route answer) {
  // Routing a path again replaces its earlier answer.
  routes_.insert_or_assign(std::move(path), std::move(answer));
}

std::string TestServer::origin() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void TestServer::answer(SoupServerMessage* message, unsigned status, std::string_view body,
                        const char* content_type) {
  soup_server_message_set_status(message, status, nullptr);
  // The body is copied because the view may point at memory that is gone before the reply is sent.
  if (!body.empty())
    soup_server_message_set_response(message, content_type, SOUP_MEMORY_COPY, body.data(),
                                     body.size());
}

void TestServer::on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                            gpointer self) {
  auto* server = static_cast<TestServer*>(self);
  const char* query = g_uri_get_query(soup_server_message_get_uri(message));
  RecordedRequest request{
      soup_server_message_get_method(message), path, {}, {}, query ? query : ""};
  soup_message_headers_foreach(
      soup_server_message_get_request_headers(message),
      [](const char* name, const char* value, gpointer headers) {
        static_cast<decltype(RecordedRequest::headers)*>(headers)->emplace_back(name, value);
      },
      &request.headers);
  g_autoptr(GBytes) body = soup_message_body_flatten(soup_server_message_get_request_body(message));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
  // An empty body can come with a null data pointer, so it is skipped.
  if (size) request.body.assign(data, size);
  server->requests_.push_back(std::move(request));

  auto route = server->routes_.find(path);
  if (route == server->routes_.end())
    answer(message, 404, "not found");
  else
    route->second(message);
}

}  // namespace torvane::testing

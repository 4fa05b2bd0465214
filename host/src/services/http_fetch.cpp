#include "services/http_fetch.hpp"

#include <algorithm>
#include <span>
#include <utility>

namespace torvane::services {
namespace {

// A response body read to its end into one buffer. Sized up front from Content-Length, it is
// written once and never moved; without a length (or past it) it doubles as it fills.
//
// Every read is offered at least kMinRoom bytes. libsoup's chunked reader reads the line that
// ends the body into the caller's buffer; given room for a single byte, it asserts and fails
// the read without an error, so the read never completes and the exchange keeps its connection.
class BodyBuffer {
 public:
  BodyBuffer() = default;
  BodyBuffer(const BodyBuffer&) = delete;
  BodyBuffer& operator=(const BodyBuffer&) = delete;
  ~BodyBuffer() { g_free(data_); }

  // Room for `announced` bytes and the read that finds the end after them.
  void expect(gsize announced) { resize(announced + kMinRoom); }

  // Where the next read goes; never small, so a read of nothing means the end.
  std::span<guint8> room() {
    if (capacity_ - size_ < kMinRoom) resize(std::max(capacity_ * 2, size_ + kMinRoom));
    return {data_ + size_, capacity_ - size_};
  }
  void filled(gsize count) { size_ += count; }

  // The bytes read, leaving the buffer empty. Shrinking in place: nothing is copied.
  GBytes* take() {
    resize(size_);
    capacity_ = 0;
    return g_bytes_new_take(std::exchange(data_, nullptr), std::exchange(size_, 0));
  }

 private:
  static constexpr gsize kMinRoom = 8 * 1024;
  void resize(gsize capacity) {
    data_ = static_cast<guint8*>(g_realloc(data_, capacity));
    capacity_ = capacity;
  }
  guint8* data_ = nullptr;
  gsize size_ = 0;
  gsize capacity_ = 0;
};

// A Content-Length beyond this is trusted only this far for the first buffer.
constexpr goffset kMaxPresized = 64 << 20;

// The body length the server announced, when it may size the buffer (not for HEAD, whose
// Content-Length describes a body that never comes).
gsize announced_length(SoupMessage* message, const std::string& method) {
  SoupMessageHeaders* headers = soup_message_get_response_headers(message);
  if (method == "HEAD" ||
      soup_message_headers_get_encoding(headers) != SOUP_ENCODING_CONTENT_LENGTH)
    return 0;
  return static_cast<gsize>(
      std::clamp<goffset>(soup_message_headers_get_content_length(headers), 0, kMaxPresized));
}

struct Exchange {
  std::shared_ptr<HttpContext> context;
  FetchRequest request;  // method, headers and body as the next hop sends them
  CheckedUrl url;
  bridge::Respond respond;
  app::GObjectPtr<SoupSession> session;
  app::GObjectPtr<GCancellable> cancellable;
  app::GObjectPtr<SoupMessage> message;
  int redirects = 0;
  CancelTimer connect_timer;
  gulong connected_handler = 0;
  app::GObjectPtr<GInputStream> body_stream;
  BodyBuffer body;

  ~Exchange() {
    stop_connect_timer();
    context->in_flight.remove(request.id);
  }

  void stop_connect_timer() {
    connect_timer.stop();
    if (connected_handler) g_signal_handler_disconnect(message.get(), connected_handler);
    connected_handler = 0;
  }
};

void send_hop(std::unique_ptr<Exchange> exchange);

bool is_redirect(unsigned status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Where a 3xx points, when that is somewhere this proxy may go.
std::optional<CheckedUrl> allowed_redirect_target(const Exchange& exchange) {
  SoupMessageHeaders* headers = soup_message_get_response_headers(exchange.message.get());
  const char* location = soup_message_headers_get_one(headers, "Location");
  if (!location) return std::nullopt;
  g_autofree char* absolute = g_uri_resolve_relative(exchange.url.to_string().c_str(), location,
                                                     G_URI_FLAGS_ENCODED, nullptr);
  if (!absolute) return std::nullopt;
  auto target = check_url(absolute);
  if (!target || !exchange.context->allow_list.admits(*target)) return std::nullopt;
  return target;
}

// What a browser does on a redirect: 303 (and 301/302 after a POST) continue as a GET without
// body, and credentials meant for one origin are not handed to another.
void prepare_redirect(Exchange& exchange, unsigned status, CheckedUrl target) {
  auto& request = exchange.request;
  bool post = request.method == "POST";
  if ((status == 303 && request.method != "HEAD") || ((status == 301 || status == 302) && post)) {
    request.method = "GET";
    request.body.reset();
    for (auto name : {"Content-Type", "Content-Length", "Content-Encoding", "Content-Language"})
      request.headers = without_header(std::move(request.headers), name);
  }
  if (!(target.origin == exchange.url.origin))
    request.headers = without_credentials(std::move(request.headers));
  exchange.url = std::move(target);
  ++exchange.redirects;
}

FetchResponse read_response(SoupMessage* message, GBytes* body) {
  FetchResponse response;
  response.status = soup_message_get_status(message);
  g_autofree char* url = g_uri_to_string(soup_message_get_uri(message));
  response.url = url;
  soup_message_headers_foreach(
      soup_message_get_response_headers(message),
      [](const char* name, const char* value, gpointer headers) {
        static_cast<HeaderList*>(headers)->emplace_back(name, value);
      },
      &response.headers);
  response.body = bridge::adopt_bytes(g_bytes_ref(body));
  return response;
}

void fail(std::unique_ptr<Exchange> exchange, const GError* error) {
  std::string timeout = "Could not connect within " +
                        std::to_string(exchange->request.connect_timeout_ms.value_or(0)) + " ms";
  exchange->respond(
      bridge::Outcome::failure(request_failure_text(error, exchange->connect_timer, timeout)));
}

// The whole body is in: follow a redirect or answer.
void finish_hop(std::unique_ptr<Exchange> exchange) {
  g_autoptr(GBytes) body = exchange->body.take();
  unsigned status = soup_message_get_status(exchange->message.get());
  if (is_redirect(status) && exchange->redirects < exchange->request.max_redirections) {
    if (auto target = allowed_redirect_target(*exchange)) {
      prepare_redirect(*exchange, status, std::move(*target));
      send_hop(std::move(exchange));
      return;
    }
  }
  exchange->respond(encode_fetch_response(read_response(exchange->message.get(), body)));
}

void read_body(std::unique_ptr<Exchange> exchange);

void on_body_read(GObject* source, GAsyncResult* result, gpointer user_data) {
  auto exchange = take_from_callback<Exchange>(user_data);
  g_autoptr(GError) error = nullptr;
  gssize count = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
  if (count < 0) {
    fail(std::move(exchange), error);
    return;
  }
  if (count > 0) {
    exchange->body.filled(static_cast<gsize>(count));
    read_body(std::move(exchange));
    return;
  }
  // At its end the stream closes at once, handing the connection back to the session.
  g_input_stream_close(exchange->body_stream.get(), nullptr, nullptr);
  finish_hop(std::move(exchange));
}

void read_body(std::unique_ptr<Exchange> exchange) {
  std::span<guint8> room = exchange->body.room();
  GInputStream* stream = exchange->body_stream.get();
  GCancellable* cancellable = exchange->cancellable.get();
  g_input_stream_read_async(stream, room.data(), room.size(), G_PRIORITY_DEFAULT, cancellable,
                            on_body_read, hand_to_callback(std::move(exchange)));
}

void on_hop_sent(GObject* source, GAsyncResult* result, gpointer user_data) {
  auto exchange = take_from_callback<Exchange>(user_data);
  exchange->stop_connect_timer();
  g_autoptr(GError) error = nullptr;
  GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
  if (!stream) {
    fail(std::move(exchange), error);
    return;
  }
  exchange->body_stream = adopt(stream);
  exchange->body.expect(announced_length(exchange->message.get(), exchange->request.method));
  read_body(std::move(exchange));
}

void on_connected(Exchange* exchange) { exchange->stop_connect_timer(); }

app::GObjectPtr<SoupMessage> build_message(const Exchange& exchange) {
  const auto& request = exchange.request;
  auto message = new_request_message(
      request.method, exchange.url,
      complete_request_headers(request.method, request.headers, request.body.has_value(),
                               exchange.context->document_origin));
  if (message && request.body) {
    g_autoptr(GBytes) bytes = g_bytes_new(request.body->data(), request.body->size());
    soup_message_set_request_body_from_bytes(message.get(), nullptr, bytes);
  }
  return message;
}

void send_hop(std::unique_ptr<Exchange> exchange) {
  Exchange& hop = *exchange;
  hop.message = build_message(hop);
  if (!hop.message) {
    hop.respond(bridge::Outcome::failure(unusable_url_text("http.fetch", hop.url.to_string())));
    return;
  }
  if (hop.request.connect_timeout_ms) {
    // Request headers go out only once the connection (and its TLS) stands.
    hop.connected_handler = g_signal_connect_swapped(hop.message.get(), "wrote-headers",
                                                     G_CALLBACK(on_connected), &hop);
    hop.connect_timer.start(*hop.request.connect_timeout_ms, hop.cancellable.get());
  }
  soup_session_send_async(hop.session.get(), hop.message.get(), G_PRIORITY_DEFAULT,
                          hop.cancellable.get(), on_hop_sent,
                          hand_to_callback(std::move(exchange)));
}

}  // namespace

void start_fetch(std::shared_ptr<HttpContext> context, FetchRequest request,
                 bridge::Respond respond) {
  auto url = check_url(request.url);
  if (!url || !context->allow_list.admits(*url)) {
    respond(bridge::Outcome::failure(url_not_allowed_text(request.url)));
    return;
  }
  if (request.relax_certificate_checks) {
    // Tokens travel in these requests; a peer whose certificate is not checked could read them.
    respond(bridge::Outcome::failure("certificate and host name checks cannot be relaxed"));
    return;
  }
  auto cancellable = adopt(g_cancellable_new());
  if (!context->in_flight.add(request.id, cancellable.get())) {
    respond(bridge::Outcome::failure(
        bridge::invalid_args("http.fetch", "id", "a request with this id is still running")));
    return;
  }
  auto exchange = std::make_unique<Exchange>();
  exchange->session = request.proxy_url.empty()
                          ? share(context->session.get())
                          : share(context->proxy_sessions.session_for(context->tls_database.get(),
                                                                      request.proxy_url));
  exchange->context = std::move(context);
  exchange->request = std::move(request);
  exchange->url = std::move(*url);
  exchange->respond = std::move(respond);
  exchange->cancellable = std::move(cancellable);
  send_hop(std::move(exchange));
}

}  // namespace torvane::services

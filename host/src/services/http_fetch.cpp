#include "services/http_fetch.hpp"

#include <algorithm>
#include <span>
#include <utility>

#include "glib/callback.hpp"

namespace torvane::services {
namespace {

// A response body read to its end into one buffer, never more than `limit` bytes. Sized up front
// from Content-Length, it is written once and never moved; without a length (or past it) it
// doubles as it fills, up to the limit and the room for one read more.
//
// Every read is offered at least kMinRoom bytes. libsoup's chunked reader reads the line that
// ends the body into the caller's buffer; given room for a single byte, it asserts and fails
// the read without an error, so the read never completes and the exchange keeps its connection.
class BodyBuffer {
 public:
  explicit BodyBuffer(gsize limit) : limit_(limit) {}
  BodyBuffer(const BodyBuffer&) = delete;
  BodyBuffer& operator=(const BodyBuffer&) = delete;
  ~BodyBuffer() { g_free(data_); }

  // Room for `announced` bytes (as far as the limit goes) and the read that finds the end.
  void expect(gsize announced) { resize(std::min(announced, limit_) + kMinRoom); }

  // Where the next read goes; never small, so a read of nothing means the end.
  std::span<guint8> room() {
    if (capacity_ - size_ < kMinRoom)
      resize(std::min(std::max(capacity_ * 2, size_ + kMinRoom), limit_ + kMinRoom));
    return {data_ + size_, capacity_ - size_};
  }
  void filled(gsize count) { size_ += count; }
  bool over_limit() const { return size_ > limit_; }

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
  gsize limit_;
  guint8* data_ = nullptr;
  gsize size_ = 0;
  gsize capacity_ = 0;
};

// The body length the server announced, when it may size the buffer (not for HEAD, whose
// Content-Length describes a body that never comes).
gsize announced_length(SoupMessage* message, const std::string& method) {
  SoupMessageHeaders* headers = soup_message_get_response_headers(message);
  if (method == "HEAD" ||
      soup_message_headers_get_encoding(headers) != SOUP_ENCODING_CONTENT_LENGTH)
    return 0;
  return static_cast<gsize>(std::max<goffset>(soup_message_headers_get_content_length(headers), 0));
}

// "32 MiB", "64 KiB" or "1000 bytes".
std::string size_text(gsize bytes) {
  if (bytes != 0 && bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes != 0 && bytes % (1 << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

struct Exchange {
  Exchange(std::shared_ptr<HttpContext> shared, FetchRequest fetch, CheckedUrl target,
           bridge::Respond answer, glib::GObjectPtr<GCancellable> cancel)
      : context(std::move(shared)),
        request(std::move(fetch)),
        url(std::move(target)),
        respond(std::move(answer)),
        cancellable(std::move(cancel)),
        body(context->limits.max_body_bytes) {}
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
  ~Exchange() {
    end_hop_limits();
    context->in_flight.remove(request.id, cancellable.get());
  }

  unsigned connect_limit_ms() const {
    return request.connect_timeout_ms.value_or(context->limits.connect_ms);
  }

  // The hop's message has its answer head (or failed): its own limits are done with.
  void end_hop_limits() {
    connect_timer.stop();
    head_timer.stop();
    if (message) g_signal_handlers_disconnect_by_data(message.get(), this);
  }

  std::shared_ptr<HttpContext> context;
  FetchRequest request;  // method, headers and body as the next hop sends them
  CheckedUrl url;
  bridge::Respond respond;
  glib::GObjectPtr<GCancellable> cancellable;
  glib::GObjectPtr<SoupMessage> message;
  int redirects = 0;
  CancelTimer total_timer;    // the whole call
  CancelTimer connect_timer;  // the hop's new connection, TLS included
  CancelTimer head_timer;     // the hop's wait for its response head
  glib::GObjectPtr<GInputStream> body_stream;
  BodyBuffer body;
};

// The limit that cancelled the exchange, as the page is told; none when none did.
std::optional<std::string> expired_limit_text(const Exchange& exchange) {
  const HttpLimits& limits = exchange.context->limits;
  if (exchange.connect_timer.fired())
    return "Could not connect within " + std::to_string(exchange.connect_limit_ms()) + " ms";
  if (exchange.head_timer.fired())
    return "No response headers within " + std::to_string(limits.response_head_ms) + " ms";
  if (exchange.total_timer.fired())
    return "Request not complete within " + std::to_string(limits.total_ms) + " ms";
  return std::nullopt;
}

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
  exchange->respond(bridge::failure(request_failure_text(error, expired_limit_text(*exchange))));
}

void on_abandoned_body_closed(GObject* stream, GAsyncResult* result, gpointer) {
  g_input_stream_close_finish(G_INPUT_STREAM(stream), result, nullptr);
}

// Closed before its end, the body is not read on: libsoup drops the connection at once. What was
// read goes with the exchange.
void reject_oversized_body(std::unique_ptr<Exchange> exchange) {
  g_input_stream_close_async(exchange->body_stream.get(), G_PRIORITY_DEFAULT, nullptr,
                             on_abandoned_body_closed, nullptr);
  exchange->respond(bridge::failure("response body larger than " +
                                    size_text(exchange->context->limits.max_body_bytes)));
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
  auto exchange = glib::take_from_callback<Exchange>(user_data);
  g_autoptr(GError) error = nullptr;
  gssize count = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
  if (count < 0) {
    fail(std::move(exchange), error);
    return;
  }
  if (count > 0) {
    exchange->body.filled(static_cast<gsize>(count));
    if (exchange->body.over_limit())
      reject_oversized_body(std::move(exchange));
    else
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
                            on_body_read, glib::hand_to_callback(std::move(exchange)));
}

void on_hop_sent(GObject* source, GAsyncResult* result, gpointer user_data) {
  auto exchange = glib::take_from_callback<Exchange>(user_data);
  exchange->end_hop_limits();
  g_autoptr(GError) error = nullptr;
  GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
  if (!stream) {
    fail(std::move(exchange), error);
    return;
  }
  exchange->body_stream = glib::adopt(stream);
  exchange->body.expect(announced_length(exchange->message.get(), exchange->request.method));
  read_body(std::move(exchange));
}

// A new connection for the hop: its first step (name lookup, or the proxy's) starts the
// connect limit. A message sent on a kept connection has none of these.
void on_network_event(SoupMessage*, GSocketClientEvent, GIOStream*, gpointer user_data) {
  auto* exchange = static_cast<Exchange*>(user_data);
  if (!exchange->connect_timer.running())
    exchange->connect_timer.start(exchange->connect_limit_ms(), exchange->cancellable.get());
}

// The hop goes out on a connection that stands, new or kept.
void on_starting(SoupMessage*, gpointer user_data) {
  static_cast<Exchange*>(user_data)->connect_timer.stop();
}

// The whole request is out: the peer's turn.
void on_wrote_body(SoupMessage*, gpointer user_data) {
  auto* exchange = static_cast<Exchange*>(user_data);
  exchange->head_timer.start(exchange->context->limits.response_head_ms,
                             exchange->cancellable.get());
}

void watch_hop_limits(Exchange& hop) {
  SoupMessage* message = hop.message.get();
  g_signal_connect(message, "network-event", G_CALLBACK(on_network_event), &hop);
  g_signal_connect(message, "starting", G_CALLBACK(on_starting), &hop);
  g_signal_connect(message, "wrote-body", G_CALLBACK(on_wrote_body), &hop);
}

glib::GObjectPtr<SoupMessage> build_message(const Exchange& exchange) {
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
    hop.respond(bridge::failure(unusable_url_text("http.fetch", hop.url.to_string())));
    return;
  }
  watch_hop_limits(hop);
  soup_session_send_async(hop.context->session.get(), hop.message.get(), G_PRIORITY_DEFAULT,
                          hop.cancellable.get(), on_hop_sent,
                          glib::hand_to_callback(std::move(exchange)));
}

}  // namespace

void start_fetch(std::shared_ptr<HttpContext> context, FetchRequest request,
                 bridge::Respond respond) {
  auto url = check_url(request.url);
  if (!url || !context->allow_list.admits(*url)) {
    respond(bridge::failure(url_not_allowed_text(request.url)));
    return;
  }
  if (request.relax_certificate_checks) {
    // Tokens travel in these requests; a peer whose certificate is not checked could read them.
    respond(bridge::failure("certificate and host name checks cannot be relaxed"));
    return;
  }
  auto cancellable = glib::adopt(g_cancellable_new());
  if (!context->in_flight.add(request.id, cancellable.get())) {
    respond(bridge::failure(
        bridge::invalid_args("http.fetch", "id", "a request with this id is still running")));
    return;
  }
  const unsigned total_ms = context->limits.total_ms;
  auto exchange =
      std::make_unique<Exchange>(std::move(context), std::move(request), std::move(*url),
                                 std::move(respond), std::move(cancellable));
  exchange->total_timer.start(total_ms, exchange->cancellable.get());
  send_hop(std::move(exchange));
}

}  // namespace torvane::services

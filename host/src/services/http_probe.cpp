#include "services/http_probe.hpp"

#include <algorithm>

#include "glib/callback.hpp"
#include "services/tls_facts.hpp"

namespace torvane::services {
namespace {

// Every read offers at least this much room: libsoup's chunked reader fails a read whose buffer
// cannot hold the line that ends the body (see BodyBuffer in http_fetch.cpp).
constexpr gsize kMinReadRoom = 8 * 1024;

struct Probe {
  Probe() = default;
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  ~Probe() {
    if (message) g_signal_handlers_disconnect_by_data(message.get(), this);
    context->in_flight.remove(request.id, cancellable.get());
  }

  std::shared_ptr<HttpContext> context;
  ProbeRequest request;
  bridge::Respond respond;
  glib::GObjectPtr<GCancellable> cancellable;
  glib::GObjectPtr<SoupMessage> message;
  unsigned time_limit_ms = 0;
  CancelTimer deadline;
  gint64 started_us = 0;
  long latency_ms = 0;
  bool https = false;
  // The certificate the handshake refused, and why; kept for the answer.
  glib::GObjectPtr<GTlsCertificate> refused_certificate;
  GTlsCertificateFlags refused_for = GTlsCertificateFlags(0);
  // The first bytes of the body, read only for an assertion.
  glib::GObjectPtr<GInputStream> body;
  std::string body_start;
  gsize body_read = 0;
};

long elapsed_ms(const Probe& probe) {
  return (g_get_monotonic_time() - probe.started_us + 500) / 1000;
}

void add_tls_facts(Json& answer, GTlsCertificate* certificate) {
  if (!certificate) return;
  g_autoptr(GDateTime) now = g_date_time_new_now_utc();
  answer["tls"] = encode_tls_facts(read_tls_facts(certificate, now));
}

// A refused certificate is an answer about the endpoint, not a failure of the probe.
Json refused_certificate_answer(const Probe& probe) {
  Json answer = encode_probe_result(0, probe.latency_ms);
  answer["tlsError"] = tls_refusal_text(tls_refusal(probe.refused_for));
  add_tls_facts(answer, probe.refused_certificate.get());
  return answer;
}

void fail(std::unique_ptr<Probe> probe, const GError* error) {
  std::optional<std::string> timed_out;
  if (probe->deadline.fired())
    timed_out = "No answer within " + std::to_string(probe->time_limit_ms) + " ms";
  probe->respond(bridge::failure(request_failure_text(error, std::move(timed_out))));
}

void on_body_closed(GObject* stream, GAsyncResult* result, gpointer) {
  // What is left of the body is not wanted; a failure to close it only costs the connection.
  g_input_stream_close_finish(G_INPUT_STREAM(stream), result, nullptr);
}

// Closed before its end, a body is not read on: libsoup ends the exchange at once and drops
// the connection, so a slow or endless body costs a connection, never a wait.
void close_body(GInputStream* body) {
  g_input_stream_close_async(body, G_PRIORITY_DEFAULT, nullptr, on_body_closed, nullptr);
}

void answer(std::unique_ptr<Probe> probe, std::optional<AssertionVerdict> verdict) {
  probe->deadline.stop();
  SoupMessage* message = probe->message.get();
  Json answer = encode_probe_result(soup_message_get_status(message), probe->latency_ms);
  if (probe->https) add_tls_facts(answer, soup_message_get_tls_peer_certificate(message));
  if (verdict) answer["assertion"] = verdict_text(*verdict);
  probe->respond(bridge::success(std::move(answer)));
}

void read_body_start(std::unique_ptr<Probe> probe);

void on_body_read(GObject* stream, GAsyncResult* result, gpointer user_data) {
  auto probe = glib::take_from_callback<Probe>(user_data);
  g_autoptr(GError) error = nullptr;
  gssize count = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, &error);
  if (count < 0) return fail(std::move(probe), error);
  probe->body_read += static_cast<gsize>(count);
  const bool over = probe->body_read > kAssertionBodyBytes;
  if (count > 0 && !over) return read_body_start(std::move(probe));
  close_body(probe->body.get());
  std::string_view start(probe->body_start.data(), std::min(probe->body_read, kAssertionBodyBytes));
  const AssertionVerdict verdict = judge_body(*probe->request.assertion, start, !over);
  answer(std::move(probe), verdict);
}

void read_body_start(std::unique_ptr<Probe> probe) {
  Probe& running = *probe;
  g_input_stream_read_async(running.body.get(), running.body_start.data() + running.body_read,
                            running.body_start.size() - running.body_read, G_PRIORITY_DEFAULT,
                            running.cancellable.get(), on_body_read,
                            glib::hand_to_callback(std::move(probe)));
}

void on_head(GObject* source, GAsyncResult* result, gpointer user_data) {
  auto probe = glib::take_from_callback<Probe>(user_data);
  probe->latency_ms = elapsed_ms(*probe);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GInputStream) body = soup_session_send_finish(SOUP_SESSION(source), result, &error);
  if (!body) {
    probe->deadline.stop();
    if (probe->refused_certificate &&
        g_error_matches(error, G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE))
      return probe->respond(bridge::success(refused_certificate_answer(*probe)));
    return fail(std::move(probe), error);
  }
  if (!probe->request.assertion) {
    close_body(body);
    return answer(std::move(probe), std::nullopt);
  }
  probe->body = glib::share(body);
  probe->body_start.resize(kAssertionBodyBytes + kMinReadRoom);
  read_body_start(std::move(probe));
}

// Only remembers: refused, the handshake fails, and the answer then tells why.
gboolean on_accept_certificate(SoupMessage*, GTlsCertificate* certificate,
                               GTlsCertificateFlags errors, gpointer user_data) {
  auto* probe = static_cast<Probe*>(user_data);
  probe->refused_certificate = glib::share(certificate);
  probe->refused_for = errors;
  return FALSE;
}

// A 3xx is an answer too, so the probe never follows one: it could lead anywhere.
glib::GObjectPtr<SoupMessage> build_message(const HttpContext& context, const CheckedUrl& url,
                                            const HeaderList& page_headers) {
  HeaderList headers = probe_request_headers(page_headers, context.allow_list.admits(url));
  return new_request_message(
      "GET", url,
      complete_request_headers("GET", std::move(headers), false, context.document_origin));
}

}  // namespace

void start_probe(std::shared_ptr<HttpContext> context, ProbeRequest request,
                 bridge::Respond respond) {
  auto url = check_url(request.url);
  if (!url) {
    respond(bridge::failure(url_not_allowed_text(request.url)));
    return;
  }
  auto message = build_message(*context, *url, request.headers);
  if (!message) {
    respond(bridge::failure(unusable_url_text("http.probe", request.url)));
    return;
  }
  auto cancellable = glib::adopt(g_cancellable_new());
  if (!context->in_flight.add(request.id, cancellable.get())) {
    respond(bridge::failure(
        bridge::invalid_args("http.probe", "id", "a request with this id is still running")));
    return;
  }
  auto probe = std::make_unique<Probe>();
  probe->message = std::move(message);
  probe->time_limit_ms = std::min(request.timeout_ms, context->limits.total_ms);
  probe->context = std::move(context);
  probe->request = std::move(request);
  probe->https = url->origin.scheme == "https";
  probe->respond = std::move(respond);
  probe->cancellable = std::move(cancellable);
  g_signal_connect(probe->message.get(), "accept-certificate", G_CALLBACK(on_accept_certificate),
                   probe.get());
  probe->deadline.start(probe->time_limit_ms, probe->cancellable.get());
  probe->started_us = g_get_monotonic_time();

  Probe& running = *probe;
  soup_session_send_async(running.context->session.get(), running.message.get(), G_PRIORITY_DEFAULT,
                          running.cancellable.get(), on_head,
                          glib::hand_to_callback(std::move(probe)));
}

}  // namespace torvane::services

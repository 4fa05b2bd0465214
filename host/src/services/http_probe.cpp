#include "services/http_probe.hpp"

#include <algorithm>

#include "glib/callback.hpp"

namespace torvane::services {
namespace {

struct Probe {
  std::shared_ptr<HttpContext> context;
  ProbeRequest request;
  bridge::Respond respond;
  glib::GObjectPtr<GCancellable> cancellable;
  glib::GObjectPtr<SoupMessage> message;
  unsigned time_limit_ms = 0;
  CancelTimer deadline;
  gint64 started_us = 0;

  ~Probe() { context->in_flight.remove(request.id, cancellable.get()); }
};

void on_body_closed(GObject* stream, GAsyncResult* result, gpointer) {
  // The body was never wanted; a failure to close it only costs the connection.
  g_input_stream_close_finish(G_INPUT_STREAM(stream), result, nullptr);
}

void on_head(GObject* source, GAsyncResult* result, gpointer user_data) {
  auto probe = glib::take_from_callback<Probe>(user_data);
  probe->deadline.stop();
  gint64 elapsed_us = g_get_monotonic_time() - probe->started_us;
  g_autoptr(GError) error = nullptr;
  g_autoptr(GInputStream) body = soup_session_send_finish(SOUP_SESSION(source), result, &error);
  if (!body) {
    std::optional<std::string> timed_out;
    if (probe->deadline.fired())
      timed_out = "No answer within " + std::to_string(probe->time_limit_ms) + " ms";
    probe->respond(bridge::failure(request_failure_text(error, std::move(timed_out))));
    return;
  }
  // Closed before its end, a body is not read on: libsoup ends the exchange at once and drops
  // the connection, so a slow or endless body costs a connection, never a wait.
  g_input_stream_close_async(body, G_PRIORITY_DEFAULT, nullptr, on_body_closed, nullptr);
  unsigned status = soup_message_get_status(probe->message.get());
  probe->respond(bridge::success(encode_probe_result(status, (elapsed_us + 500) / 1000)));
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
  probe->respond = std::move(respond);
  probe->cancellable = std::move(cancellable);
  probe->deadline.start(probe->time_limit_ms, probe->cancellable.get());
  probe->started_us = g_get_monotonic_time();

  Probe& running = *probe;
  soup_session_send_async(running.context->session.get(), running.message.get(), G_PRIORITY_DEFAULT,
                          running.cancellable.get(), on_head,
                          glib::hand_to_callback(std::move(probe)));
}

}  // namespace torvane::services

#include "services/http_probe.hpp"

namespace torvane::services {
namespace {

struct Probe {
  std::shared_ptr<HttpContext> context;
  ProbeRequest request;
  bridge::Respond respond;
  app::GObjectPtr<GCancellable> cancellable;
  app::GObjectPtr<SoupMessage> message;
  CancelTimer deadline;
  gint64 started_us = 0;

  ~Probe() {
    if (!request.id.empty()) context->in_flight.remove(request.id);
  }
};

void on_body_closed(GObject* stream, GAsyncResult* result, gpointer) {
  // The body was never wanted; a failure to close it only costs the connection.
  g_input_stream_close_finish(G_INPUT_STREAM(stream), result, nullptr);
}

void on_head(GObject* source, GAsyncResult* result, gpointer user_data) {
  auto probe = take_from_callback<Probe>(user_data);
  probe->deadline.stop();
  gint64 elapsed_us = g_get_monotonic_time() - probe->started_us;
  g_autoptr(GError) error = nullptr;
  g_autoptr(GInputStream) body = soup_session_send_finish(SOUP_SESSION(source), result, &error);
  if (!body) {
    std::string timeout = "No answer within " + std::to_string(probe->request.timeout_ms) + " ms";
    probe->respond(bridge::Outcome::failure(request_failure_text(error, probe->deadline, timeout)));
    return;
  }
  // Closed before its end, a body is not read on: libsoup ends the exchange at once and drops
  // the connection, so a slow or endless body costs a connection, never a wait.
  g_input_stream_close_async(body, G_PRIORITY_DEFAULT, nullptr, on_body_closed, nullptr);
  unsigned status = soup_message_get_status(probe->message.get());
  probe->respond(bridge::Outcome::success(encode_probe_result(status, (elapsed_us + 500) / 1000)));
}

// A 3xx is an answer too, so the probe never follows one: it could lead anywhere.
app::GObjectPtr<SoupMessage> build_message(const HttpContext& context, const CheckedUrl& url,
                                           const HeaderList& page_headers) {
  HeaderList headers =
      context.allow_list.admits(url) ? page_headers : without_credentials(page_headers);
  return new_request_message(
      "GET", url,
      complete_request_headers("GET", std::move(headers), false, context.document_origin));
}

}  // namespace

void start_probe(std::shared_ptr<HttpContext> context, ProbeRequest request,
                 bridge::Respond respond) {
  auto url = check_url(request.url);
  if (!url) {
    respond(bridge::Outcome::failure(url_not_allowed_text(request.url)));
    return;
  }
  auto message = build_message(*context, *url, request.headers);
  if (!message) {
    respond(bridge::Outcome::failure(unusable_url_text("http.probe", request.url)));
    return;
  }
  auto cancellable = adopt(g_cancellable_new());
  if (!request.id.empty() && !context->in_flight.add(request.id, cancellable.get())) {
    respond(bridge::Outcome::failure(
        bridge::invalid_args("http.probe", "id", "a request with this id is still running")));
    return;
  }
  auto probe = std::make_unique<Probe>();
  probe->message = std::move(message);
  probe->context = std::move(context);
  probe->request = std::move(request);
  probe->respond = std::move(respond);
  probe->cancellable = std::move(cancellable);
  probe->deadline.start(probe->request.timeout_ms, probe->cancellable.get());
  probe->started_us = g_get_monotonic_time();

  Probe& running = *probe;
  soup_session_send_async(running.context->session.get(), running.message.get(), G_PRIORITY_DEFAULT,
                          running.cancellable.get(), on_head, hand_to_callback(std::move(probe)));
}

}  // namespace torvane::services

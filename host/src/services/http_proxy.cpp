#include "services/http_proxy.hpp"

#include "services/http_context.hpp"
#include "services/http_fetch.hpp"
#include "services/http_probe.hpp"
#include "services/http_wire.hpp"
#include "services/net_checks.hpp"

namespace torvane::services {

HttpProxy::HttpProxy(HttpProxyConfig config)
    : context_(std::make_shared<HttpContext>(
          HttpContext{.allow_list = HttpAllowList(config.allowed_origins),
                      .document_origin = std::move(config.document_origin),
                      .limits = config.limits,
                      .session = make_http_session(config.tls_database),
                      .in_flight = {}})) {}

// Cancelling must be explicit: the registered handlers hold the context too, so releasing context_
// alone would stop nothing.
HttpProxy::~HttpProxy() { context_->in_flight.cancel_all(); }

void HttpProxy::register_operations(bridge::CommandRegistry& registry) {
  registry.add_service_operation(
      "http", "fetch", [context = context_](const Json& args, bridge::Respond respond) {
        auto request = decode_fetch_request(args);
        if (!request) return respond(bridge::failure(request.error()));
        start_fetch(context, std::move(request).value(), std::move(respond));
      });
  registry.add_service_operation(
      "http", "probe", [context = context_](const Json& args, bridge::Respond respond) {
        auto request = decode_probe_request(args);
        if (!request) return respond(bridge::failure(request.error()));
        start_probe(context, std::move(request).value(), std::move(respond));
      });
  registry.add_service_operation("http", "cancel",
                                 [context = context_](const Json& args, bridge::Respond respond) {
                                   auto id = decode_cancel_id(args);
                                   if (!id) return respond(bridge::failure(id.error()));
                                   context->in_flight.cancel(id.value());
                                   respond(bridge::success());
                                 });
  register_net_checks(registry, context_);
  // Requests (and checks) of a document that is gone would hold the providers' connections for
  // an answer no one reads.
  registry.add_document_gone_hook([context = context_] { context->in_flight.cancel_all(); });
}

}  // namespace torvane::services

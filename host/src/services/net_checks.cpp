#include "services/net_checks.hpp"

#include <algorithm>

#include "glib/callback.hpp"

namespace torvane::services {
namespace {

constexpr std::string_view kTcp = "net.tcp_check";
constexpr std::string_view kDns = "net.dns_check";

struct TcpCheckRequest {
  std::string host;
  guint16 port = 0;
  unsigned timeout_ms = kDefaultNetCheckTimeoutMs;
};

struct DnsCheckRequest {
  std::string name;
  glib::GObjectPtr<GInetAddress> expect;  // null: any answer will do
  unsigned timeout_ms = kDefaultNetCheckTimeoutMs;
};

enum class CheckFailure { kRefused, kTimeout, kUnreachable, kNotFound, kMismatch };

std::string_view failure_text(CheckFailure failure) {
  switch (failure) {
    case CheckFailure::kRefused:
      return "refused";
    case CheckFailure::kTimeout:
      return "timeout";
    case CheckFailure::kUnreachable:
      return "unreachable";
    case CheckFailure::kNotFound:
      return "not-found";
    case CheckFailure::kMismatch:
      return "mismatch";
  }
  return "unreachable";
}

// --- arguments ---

glib::Fail<std::string> refuse(std::string_view command, std::string_view key,
                               std::string_view reason) {
  return glib::Fail{bridge::invalid_args(command, key, reason)};
}

// An optional whole number within [minimum, maximum]; `fallback` when absent.
glib::Result<unsigned> read_bounded(const Json& args, std::string_view command,
                                    std::string_view key, unsigned minimum, unsigned maximum,
                                    std::optional<unsigned> fallback, std::string_view reason) {
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) {
    if (fallback) return *fallback;
    return glib::Fail{bridge::missing_arg(command, key)};
  }
  if (!it->is_number_integer() || it->get<long long>() < minimum || it->get<long long>() > maximum)
    return refuse(command, key, reason);
  return it->get<unsigned>();
}

glib::Result<unsigned> read_timeout(const Json& args, std::string_view command) {
  return read_bounded(args, command, "timeoutMs", 1, 0x7fffffff, kDefaultNetCheckTimeoutMs,
                      "expected a whole number of at least 1");
}

std::string host_not_allowed_text(std::string_view host) {
  return "host not allowed on the configured scope: " + std::string(host);
}

glib::Result<TcpCheckRequest> decode_tcp_check(const Json& args) {
  if (!args.is_object()) return refuse(kTcp, "args", "expected an object");
  auto host = bridge::read_string_arg(args, kTcp, "host");
  if (!host) return glib::Fail{std::move(host).error()};
  auto port = read_bounded(args, kTcp, "port", 1, 65535, std::nullopt,
                           "expected a port number from 1 to 65535");
  if (!port) return glib::Fail{std::move(port).error()};
  auto timeout = read_timeout(args, kTcp);
  if (!timeout) return glib::Fail{std::move(timeout).error()};
  auto checked = check_host(host.value());
  if (!checked) return glib::Fail{host_not_allowed_text(host.value())};
  return TcpCheckRequest{*checked, static_cast<guint16>(port.value()), timeout.value()};
}

// The expected address is read after the name: a name off the scope is refused as such, with
// whatever else came along.
glib::Result<DnsCheckRequest> decode_dns_check(const Json& args) {
  if (!args.is_object()) return refuse(kDns, "args", "expected an object");
  auto name = bridge::read_string_arg(args, kDns, "name");
  if (!name) return glib::Fail{std::move(name).error()};
  std::optional<std::string> expect;
  if (args.contains("expect") && !args["expect"].is_null()) {
    auto text = bridge::read_string_arg(args, kDns, "expect");
    if (!text) return glib::Fail{std::move(text).error()};
    expect = std::move(text).value();
  }
  auto timeout = read_timeout(args, kDns);
  if (!timeout) return glib::Fail{std::move(timeout).error()};
  auto checked = check_host(name.value());
  if (!checked) return glib::Fail{host_not_allowed_text(name.value())};
  DnsCheckRequest request{*checked, {}, timeout.value()};
  if (expect) {
    request.expect = glib::adopt(g_inet_address_new_from_string(expect->c_str()));
    if (!request.expect) return refuse(kDns, "expect", "not an IP address");
  }
  return request;
}

// --- the checks ---

// One check in flight: reached by the document's end through the proxy's registry, and ended by
// its own time limit.
struct Check {
  Check(std::shared_ptr<HttpContext> shared, bridge::Respond answer, unsigned time_limit_ms)
      : context(std::move(shared)), respond(std::move(answer)) {
    context->in_flight.add({}, cancellable.get());
    deadline.start(std::min(time_limit_ms, context->limits.total_ms), cancellable.get());
  }
  Check(const Check&) = delete;
  Check& operator=(const Check&) = delete;
  ~Check() { context->in_flight.remove({}, cancellable.get()); }

  long elapsed_ms() const { return (g_get_monotonic_time() - started_us + 500) / 1000; }

  std::shared_ptr<HttpContext> context;
  bridge::Respond respond;
  glib::GObjectPtr<GCancellable> cancellable = glib::adopt(g_cancellable_new());
  CancelTimer deadline;
  gint64 started_us = g_get_monotonic_time();
  glib::GObjectPtr<GInetAddress> expect;  // the DNS check's
};

// What an ended check answers, by its error; none when the error is no answer about the target
// (the document went, or something other than the network failed).
std::optional<CheckFailure> classify(const Check& check, const GError* error) {
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
    return check.deadline.fired() ? std::optional(CheckFailure::kTimeout) : std::nullopt;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return CheckFailure::kTimeout;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED))
    return CheckFailure::kRefused;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE))
    return CheckFailure::kUnreachable;
  if (g_error_matches(error, G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND))
    return CheckFailure::kNotFound;
  return std::nullopt;
}

Json check_answer(const Check& check, std::optional<CheckFailure> failure) {
  Json answer = {{"ok", !failure}, {"latencyMs", check.elapsed_ms()}};
  if (failure) answer["error"] = failure_text(*failure);
  return answer;
}

void settle_failed(std::unique_ptr<Check> check, const GError* error, Json answer) {
  const auto failure = classify(*check, error);
  if (!failure) {
    check->respond(bridge::failure(request_failure_text(error, std::nullopt)));
    return;
  }
  answer.update(check_answer(*check, failure));
  check->respond(bridge::success(std::move(answer)));
}

// Names under "invalid" never resolve (RFC 6761), and the resolver is not asked: offline, it
// would answer a temporary failure instead.
bool is_reserved_invalid(std::string_view host) {
  return host == "invalid" || host.ends_with(".invalid");
}

void on_connected(GObject* source, GAsyncResult* result, gpointer user_data) {
  auto check = glib::take_from_callback<Check>(user_data);
  check->deadline.stop();
  g_autoptr(GError) error = nullptr;
  // Dropped at once: the connect was all the check wanted.
  g_autoptr(GSocketConnection) connection =
      g_socket_client_connect_finish(G_SOCKET_CLIENT(source), result, &error);
  if (!connection) return settle_failed(std::move(check), error, Json::object());
  check->respond(bridge::success(check_answer(*check, std::nullopt)));
}

void start_tcp_check(std::shared_ptr<HttpContext> context, TcpCheckRequest request,
                     bridge::Respond respond) {
  auto check = std::make_unique<Check>(std::move(context), std::move(respond), request.timeout_ms);
  if (is_reserved_invalid(request.host))
    return check->respond(bridge::success(check_answer(*check, CheckFailure::kNotFound)));
  g_autoptr(GSocketClient) client = g_socket_client_new();
  g_socket_client_set_enable_proxy(client, FALSE);
  g_autoptr(GSocketConnectable) target = g_network_address_new(request.host.c_str(), request.port);
  GCancellable* cancellable = check->cancellable.get();
  g_socket_client_connect_async(client, target, cancellable, on_connected,
                                glib::hand_to_callback(std::move(check)));
}

Json address_texts(GList* addresses) {
  Json texts = Json::array();
  for (GList* each = addresses; each; each = each->next) {
    g_autofree char* text = g_inet_address_to_string(G_INET_ADDRESS(each->data));
    texts.push_back(text);
  }
  return texts;
}

bool holds(GList* addresses, GInetAddress* expected) {
  for (GList* each = addresses; each; each = each->next)
    if (g_inet_address_equal(G_INET_ADDRESS(each->data), expected)) return true;
  return false;
}

void on_resolved(GObject* source, GAsyncResult* result, gpointer user_data) {
  auto check = glib::take_from_callback<Check>(user_data);
  check->deadline.stop();
  g_autoptr(GError) error = nullptr;
  GList* addresses = g_resolver_lookup_by_name_finish(G_RESOLVER(source), result, &error);
  if (!addresses) return settle_failed(std::move(check), error, {{"addresses", Json::array()}});
  Json answer = {{"addresses", address_texts(addresses)}};
  const bool expected = !check->expect || holds(addresses, check->expect.get());
  g_resolver_free_addresses(addresses);
  answer.update(
      check_answer(*check, expected ? std::nullopt : std::optional(CheckFailure::kMismatch)));
  check->respond(bridge::success(std::move(answer)));
}

void start_dns_check(std::shared_ptr<HttpContext> context, DnsCheckRequest request,
                     bridge::Respond respond) {
  auto check = std::make_unique<Check>(std::move(context), std::move(respond), request.timeout_ms);
  check->expect = std::move(request.expect);
  if (is_reserved_invalid(request.name)) {
    Json answer = {{"addresses", Json::array()}};
    answer.update(check_answer(*check, CheckFailure::kNotFound));
    return check->respond(bridge::success(std::move(answer)));
  }
  g_autoptr(GResolver) resolver = g_resolver_get_default();
  GCancellable* cancellable = check->cancellable.get();
  g_resolver_lookup_by_name_async(resolver, request.name.c_str(), cancellable, on_resolved,
                                  glib::hand_to_callback(std::move(check)));
}

}  // namespace

std::optional<std::string> check_host(std::string_view host) {
  // A URL's other parts and escapes have no place in a bare host.
  if (host.empty() || host.find_first_of("/?#@[]\\%") != std::string_view::npos)
    return std::nullopt;
  const std::string authority =
      host.find(':') == std::string_view::npos ? std::string(host) : "[" + std::string(host) + "]";
  auto url = check_url("http://" + authority + "/");
  if (!url) return std::nullopt;
  return url->origin.host;
}

void register_net_checks(bridge::CommandRegistry& registry, std::shared_ptr<HttpContext> context) {
  registry.add_service_operation(
      "net", "tcp_check", [context](const Json& args, bridge::Respond respond) {
        auto request = decode_tcp_check(args);
        if (!request) return respond(bridge::failure(request.error()));
        start_tcp_check(context, std::move(request).value(), std::move(respond));
      });
  registry.add_service_operation(
      "net", "dns_check", [context](const Json& args, bridge::Respond respond) {
        auto request = decode_dns_check(args);
        if (!request) return respond(bridge::failure(request.error()));
        start_dns_check(context, std::move(request).value(), std::move(respond));
      });
}

}  // namespace torvane::services

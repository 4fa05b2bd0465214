#include "services/http_wire.hpp"

#include <gio/gio.h>

#include <algorithm>

#include "bridge/utf8_text.hpp"
#include "services/http_status.hpp"

namespace torvane::services {
namespace {

// These names only label error texts; registration passes the service and the operation
// separately.
constexpr std::string_view kFetch = "http.fetch";
constexpr std::string_view kProbe = "http.probe";
constexpr std::string_view kCancel = "http.cancel";

// Treats an explicit null like an absent key, so every reader built on this gets the same rule for
// optional arguments. The pointer refers into args and must not outlive it.
const Json* find_arg(const Json& args, std::string_view key) {
  auto it = args.find(key);
  return it == args.end() || it->is_null() ? nullptr : &*it;
}

// Returns false so that a reader can write "return fail(...)" and a condition can end in "||
// fail(...)".
bool fail(std::string& error, std::string_view command, std::string_view key,
          std::string_view reason) {
  error = bridge::invalid_args(command, key, reason);
  return false;
}

bool read_text(const Json& args, std::string_view command, std::string_view key, std::string& out,
               std::string& error) {
  auto text = bridge::read_string_arg(args, command, key);
  if (!text) {
    error = std::move(text).error();
    return false;
  }
  out = std::move(text).value();
  return true;
}

// When the id is optional and absent, this succeeds and leaves out untouched, which for a probe
// means an empty id.
bool read_id(const Json& args, std::string_view command, bool required, std::string& out,
             std::string& error) {
  const Json* id = find_arg(args, "id");
  if (!id) {
    if (required) error = bridge::missing_arg(command, "id");
    return !required;
  }
  if (!id->is_string() && !id->is_number_integer())
    return fail(error, command, "id", "expected an integer or a string");
  // Dumping keeps the JSON type in the key: the number 7 becomes 7, while the text "7" keeps its
  // quotes, so the two never name the same request.
  out = id->dump();
  return true;
}

// Pairs are appended in the order given. A bad pair may leave earlier ones in out, which is
// harmless because the callers discard the whole request on failure.
bool read_headers(const Json& args, std::string_view command, HeaderList& out, std::string& error) {
  const Json* headers = find_arg(args, "headers");
  if (!headers) return true;
  if (!headers->is_array()) return fail(error, command, "headers", "expected a list of pairs");
  for (const auto& pair : *headers) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
      return fail(error, command, "headers", "expected [name, value] text pairs");
    auto name = pair[0].get<std::string>();
    auto value = pair[1].get<std::string>();
    if (!is_valid_header(name, value))
      return fail(error, command, "headers", "invalid header " + name);
    out.emplace_back(std::move(name), std::move(value));
  }
  return true;
}

// Leaves out empty when the argument is absent, so the caller can tell "not given" from 0 and keep
// its default.
bool read_count(const Json& args, std::string_view command, std::string_view key, unsigned minimum,
                std::optional<unsigned>& out, std::string& error) {
  const Json* value = find_arg(args, key);
  if (!value) return true;
  // The integer test comes first, so 5.0 is refused. Comparing as long long rejects -1 even with a
  // minimum of 0, where an unsigned read would have wrapped to a large count. The upper bound,
  // 2147483647, also makes the later cast to int lossless.
  if (!value->is_number_integer() || value->get<long long>() < minimum ||
      value->get<long long>() > 0x7fffffffLL)
    return fail(error, command, key,
                "expected a whole number of at least " + std::to_string(minimum));
  out = value->get<unsigned>();
  return true;
}

// Methods and header names share the same token grammar, so the header check is reused with an
// empty value.
bool is_method_token(std::string_view method) {
  return !method.empty() && is_valid_header(method, "");
}

// Checks length and alphabet: "QUI=" passes, "QUI" fails because 3 is not a multiple of 4. Empty
// text passes and decodes to an empty body.
bool is_base64(std::string_view text) {
  return text.size() % 4 == 0 && std::all_of(text.begin(), text.end(), [](char c) {
           return g_ascii_isalnum(c) || c == '+' || c == '/' || c == '=';
         });
}

// With neither argument the body stays nullopt, which differs from an empty text. A null body next
// to bodyBase64 is accepted, since null counts as absent.
bool read_body(const Json& args, FetchRequest& request, std::string& error) {
  const Json* text = find_arg(args, "body");
  const Json* base64 = find_arg(args, "bodyBase64");
  if (text && base64) return fail(error, kFetch, "body", "give either body or bodyBase64");
  if (text) {
    if (!text->is_string()) return fail(error, kFetch, "body", "expected a text or null");
    request.body = text->get<std::string>();
  }
  if (base64) {
    if (!base64->is_string() || !is_base64(base64->get_ref<const std::string&>()))
      return fail(error, kFetch, "bodyBase64", "expected base64 text");
    gsize size = 0;
    g_autofree guchar* bytes =
        g_base64_decode(base64->get_ref<const std::string&>().c_str(), &size);
    // The explicit size matters: decoded bytes may contain NUL, where a C string would be cut
    // short.
    request.body = std::string(reinterpret_cast<const char*>(bytes), size);
  }
  return true;
}

// A proxy of the page's choosing would see every provider token in clear: requests go through
// the one the system's settings name, as libsoup's session does on its own.
bool refuse_proxy(const Json& args, std::string& error) {
  return !find_arg(args, "proxy") ||
         fail(error, kFetch, "proxy", "requests go through the system's proxy settings");
}

bool read_danger(const Json& args, FetchRequest& request, std::string& error) {
  const Json* danger = find_arg(args, "danger");
  if (!danger) return true;
  if (!danger->is_object()) return fail(error, kFetch, "danger", "expected an object");
  for (const auto& [key, value] : danger->items()) {
    if (!value.is_boolean()) return fail(error, kFetch, "danger", key + " must be true or false");
    // Any key set to true raises the flag, whatever its name, and a later false does not lower it
    // again: {a: true, b: false} gives true.
    request.relax_certificate_checks = request.relax_certificate_checks || value.get<bool>();
  }
  return true;
}

// Servers may send Latin-1 in header values; JSON text must be UTF-8.
std::string valid_utf8(const std::string& text) {
  if (g_utf8_validate_len(text.data(), text.size(), nullptr)) return text;
  // Invalid bytes are replaced, not converted: a lone Latin-1 0xE9 arrives as U+FFFD instead of
  // "é".
  g_autofree char* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  return valid;
}

}  // namespace

glib::Result<FetchRequest> decode_fetch_request(const Json& args) {
  if (!args.is_object())
    return glib::Fail{bridge::invalid_args(kFetch, "args", "expected an object")};
  FetchRequest request;
  std::string error;
  std::optional<unsigned> max_redirections;
  bool ok =
      read_id(args, kFetch, true, request.id, error) &&
      read_text(args, kFetch, "method", request.method, error) &&
      (is_method_token(request.method) || fail(error, kFetch, "method", "not an HTTP method")) &&
      read_text(args, kFetch, "url", request.url, error) &&
      read_headers(args, kFetch, request.headers, error) && read_body(args, request, error) &&
      read_count(args, kFetch, "maxRedirections", 0, max_redirections, error) &&
      read_count(args, kFetch, "connectTimeout", 1, request.connect_timeout_ms, error) &&
      refuse_proxy(args, error) && read_danger(args, request, error);
  if (!ok) return glib::Fail{std::move(error)};
  if (max_redirections) request.max_redirections = static_cast<int>(*max_redirections);
  return request;
}

glib::Result<ProbeRequest> decode_probe_request(const Json& args) {
  if (!args.is_object())
    return glib::Fail{bridge::invalid_args(kProbe, "args", "expected an object")};
  ProbeRequest request;
  std::string error;
  std::optional<unsigned> timeout_ms;
  bool ok = read_id(args, kProbe, false, request.id, error) &&
            read_text(args, kProbe, "url", request.url, error) &&
            read_headers(args, kProbe, request.headers, error) &&
            read_count(args, kProbe, "timeoutMs", 1, timeout_ms, error);
  if (!ok) return glib::Fail{std::move(error)};
  if (timeout_ms) request.timeout_ms = *timeout_ms;
  auto assertion = read_body_assertion(args, kProbe);
  if (!assertion) return glib::Fail{std::move(assertion).error()};
  request.assertion = std::move(assertion).value();
  return request;
}

glib::Result<std::string> decode_cancel_id(const Json& args) {
  if (!args.is_object())
    return glib::Fail{bridge::invalid_args(kCancel, "args", "expected an object")};
  std::string id;
  std::string error;
  if (!read_id(args, kCancel, true, id, error)) return glib::Fail{std::move(error)};
  return id;
}

bridge::Reply encode_fetch_response(FetchResponse response) {
  Json headers = Json::array();
  for (const auto& [name, value] : response.headers)
    headers.push_back({valid_utf8(name), valid_utf8(value)});
  gsize size = 0;
  const auto* data = static_cast<const guchar*>(g_bytes_get_data(response.body.get(), &size));
  const bool utf8 = bridge::is_utf8_without_nul({reinterpret_cast<const char*>(data), size});
  auto body = std::move(response.body);  // bodies reach megabytes: handed on, never copied
  if (!utf8) {
    char* encoded = g_base64_encode(data, size);
    body = bridge::adopt_bytes(g_bytes_new_take(encoded, std::char_traits<char>::length(encoded)));
  }
  return bridge::success({{"status", response.status},
                          {"statusText", status_text(response.status)},
                          {"url", std::move(response.url)},
                          {"headers", std::move(headers)},
                          {"bodyEncoding", utf8 ? "utf8" : "base64"}},
                         {{"body", std::move(body)}});
}

// Only 2xx counts as ok: 204 does, while 301 or 404 is still a successful answer with ok set to
// false.
Json encode_probe_result(unsigned status, long latency_ms) {
  return {{"status", status}, {"ok", status >= 200 && status <= 299}, {"latencyMs", latency_ms}};
}

}  // namespace torvane::services

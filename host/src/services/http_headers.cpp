#include "services/http_headers.hpp"

#include <glib.h>

#include <algorithm>

namespace torvane::services {

const std::string_view kDefaultUserAgent = "torvane-http-proxy/" TORVANE_VERSION;

// Equal sizes are required first, so "TE" does not match "Test", and the bounded comparison stays
// inside views that need not end in NUL.
bool header_name_equals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && g_ascii_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool has_header(const HeaderList& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& header) { return header_name_equals(header.first, name); });
}

HeaderList without_header(HeaderList headers, std::string_view name) {
  std::erase_if(headers,
                [&](const auto& header) { return header_name_equals(header.first, name); });
  return headers;
}

bool is_valid_header(std::string_view name, std::string_view value) {
  static constexpr std::string_view kTokenSymbols = "!#$%&'*+-.^_`|~";
  // The explicit empty test is needed because all_of is true for an empty range.
  bool name_ok = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return g_ascii_isalnum(c) || kTokenSymbols.find(c) != std::string_view::npos;
  });
  // The length 3 keeps the NUL in the searched set; built from the bare literal, the view would
  // end before it. An empty value passes.
  return name_ok && value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool is_forbidden_request_header(std::string_view name) {
  static constexpr std::string_view kForbidden[] = {"Accept-Charset",
                                                    "Accept-Encoding",
                                                    "Access-Control-Request-Headers",
                                                    "Access-Control-Request-Method",
                                                    "Connection",
                                                    "Content-Length",
                                                    "Cookie",
                                                    "Cookie2",
                                                    "Date",
                                                    "DNT",
                                                    "Expect",
                                                    "Host",
                                                    "Keep-Alive",
                                                    "Origin",
                                                    "Referer",
                                                    "Set-Cookie",
                                                    "TE",
                                                    "Trailer",
                                                    "Transfer-Encoding",
                                                    "Upgrade",
                                                    "Via"};
  // "sec-fetch-mode" matches "Sec-", while "Secret" does not, since its fourth character is no
  // hyphen.
  auto starts_with = [&](std::string_view prefix) {
    return name.size() >= prefix.size() &&
           header_name_equals(name.substr(0, prefix.size()), prefix);
  };
  return starts_with("Proxy-") || starts_with("Sec-") ||
         std::any_of(std::begin(kForbidden), std::end(kForbidden), [&](std::string_view forbidden) {
           return header_name_equals(name, forbidden);
         });
}

HeaderList complete_request_headers(std::string_view method, HeaderList headers, bool has_body,
                                    std::string_view document_origin) {
  // This must come before the additions: Content-Length, Accept-Encoding and Origin are on the
  // forbidden list themselves and would be erased again. It also means the page's own versions are
  // gone, so none of the three appears twice.
  std::erase_if(headers,
                [](const auto& header) { return is_forbidden_request_header(header.first); });
  bool sends_content = header_name_equals(method, "POST") || header_name_equals(method, "PUT");
  // A POST that a 303 turned into a GET no longer gets this header.
  if (sends_content && !has_body) headers.emplace_back("Content-Length", "0");
  if (has_header(headers, "Range")) headers.emplace_back("Accept-Encoding", "identity");
  if (!has_header(headers, "User-Agent"))
    headers.emplace_back("User-Agent", std::string(kDefaultUserAgent));
  headers.emplace_back("Origin", std::string(document_origin));
  return headers;
}

// complete_request_headers drops the last two names in any case, so Authorization is the one that
// depends on this call.
HeaderList without_credentials(HeaderList headers) {
  for (auto name : {"Authorization", "Proxy-Authorization", "Cookie"})
    headers = without_header(std::move(headers), name);
  return headers;
}

HeaderList probe_request_headers(HeaderList headers, bool to_provider) {
  static constexpr std::string_view kCarried[] = {"Accept", "Cache-Control", "User-Agent"};
  std::erase_if(headers, [&](const auto& header) {
    const std::string_view name = header.first;
    if (to_provider && header_name_equals(name, "Authorization")) return false;
    return std::none_of(std::begin(kCarried), std::end(kCarried), [&](std::string_view carried) {
      return header_name_equals(name, carried);
    });
  });
  return headers;
}

}  // namespace torvane::services

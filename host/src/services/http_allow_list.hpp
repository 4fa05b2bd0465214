// URL checks of the HTTP proxy. A URL is first read strictly (forms that parsers disagree on are
// refused outright), then its origin is compared exactly with the allowed ones: never by prefix
// or suffix, so "api.vercel.com.example.net" is no provider.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::services {

struct UrlOrigin {
  std::string scheme;  // "http" or "https"
  std::string host;    // lower case ASCII (punycode for IDN); IPv6 without brackets
  int port = 0;        // the effective port: the scheme's default when the URL names none

  bool operator==(const UrlOrigin&) const = default;
};

// A URL that passed the strict reading. What is checked is what gets sent: requests are built
// from these parts, never from the original text.
struct CheckedUrl {
  UrlOrigin origin;
  std::string path_and_query;  // starts with "/", percent-encoded, without fragment

  std::string to_string() const;
};

// Reads an absolute http(s) URL. Refuses userinfo, hosts with a trailing dot or empty labels,
// backslashes or percent-escapes that would change the authority, hosts that are not UTF-8 once
// decoded, numeric hosts that are not a plain dotted quad (such as "0x7f.1" or "127.1"), blanks
// and control characters.
std::optional<CheckedUrl> check_url(std::string_view url);

class HttpAllowList {
 public:
  // Origins are "scheme://host[:port]"; an entry that does not read as one is left out.
  explicit HttpAllowList(const std::vector<std::string>& origins);

  bool admits(const CheckedUrl& url) const;

 private:
  std::vector<UrlOrigin> origins_;
};

// The rejection text for a URL the proxy will not request.
std::string url_not_allowed_text(std::string_view url);

}  // namespace torvane::services

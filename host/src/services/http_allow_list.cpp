#include "services/http_allow_list.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <charconv>

namespace torvane::services {
namespace {

int default_port(std::string_view scheme) { return scheme == "https" ? 443 : 80; }

bool is_hex(char c) { return g_ascii_isxdigit(c); }

// Decodes once: "%2541" becomes "%41", and the "%" left over is refused later by the label check.
// A cut-off escape such as "a%4" gives nothing.
std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size() || !is_hex(text[i + 1]) || !is_hex(text[i + 2])) return std::nullopt;
    out += static_cast<char>(g_ascii_xdigit_value(text[i + 1]) * 16 +
                             g_ascii_xdigit_value(text[i + 2]));
    i += 2;
  }
  return out;
}

std::optional<std::string> lower_scheme(std::string_view text) {
  std::string scheme(text);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](char c) { return g_ascii_tolower(c); });
  if (scheme == "http" || scheme == "https") return scheme;
  return std::nullopt;
}

// "0x7f.1", "127.1" or "2130706433" all reach 127.0.0.1 in some parsers and not in others.
// A host whose last label is a number must therefore be a dotted quad in its plain form.
bool ends_in_number(std::string_view host) {
  auto dot = host.rfind('.');
  std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
  if (last.empty()) return false;
  if (last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X'))
    return std::all_of(last.begin() + 2, last.end(), is_hex);
  return std::all_of(last.begin(), last.end(), [](char c) { return g_ascii_isdigit(c); });
}

bool is_plain_dotted_quad(std::string_view host) {
  int parts = 0;
  size_t start = 0;
  // The "<=" lets a final dot yield one more, empty part, so "1.2.3.4." does not pass as four
  // parts.
  while (start <= host.size()) {
    size_t end = host.find('.', start);
    if (end == std::string_view::npos) end = host.size();
    std::string_view part = host.substr(start, end - start);
    int value = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // A leading zero is refused because some readers take "010" as octal 8 and others as 10.
    if (part.empty() || part.size() > 3 || ec != std::errc() || ptr != part.data() + part.size() ||
        value > 255 || (part.size() > 1 && part[0] == '0'))
      return false;
    ++parts;
    start = end + 1;
  }
  return parts == 4;
}

bool is_hostname_char(char c) { return g_ascii_isalnum(c) || c == '-' || c == '_'; }

bool has_well_formed_labels(std::string_view host) {
  if (host.empty() || host.front() == '.' || host.back() == '.') return false;
  if (host.find("..") != std::string_view::npos) return false;
  return std::all_of(host.begin(), host.end(),
                     [](char c) { return c == '.' || is_hostname_char(c); });
}

// Blanks, control bytes and NUL decoded from escapes end a host name early in some readers
// (C strings stop at NUL) and not in others.
bool has_control_or_blank(std::string_view text) {
  // Read as unsigned, or bytes from 0x80 up could turn negative and count as control bytes,
  // refusing hosts written in other scripts.
  return std::any_of(text.begin(), text.end(),
                     [](unsigned char c) { return c < 0x21 || c == 0x7f; });
}

// GLib's host functions take valid UTF-8 on trust: a lead byte without its continuation bytes
// makes them step over the terminating NUL and read (and copy) past the end of the text, and an
// overlong form such as "\xC0\xAE" comes out as a '.' that was never written.
bool is_utf8(std::string_view text) {
  return g_utf8_validate_len(text.data(), text.size(), nullptr);
}

std::optional<std::string> read_name_host(std::string_view raw) {
  auto decoded = percent_decode(raw);
  if (!decoded || decoded->empty() || has_control_or_blank(*decoded) || !is_utf8(*decoded))
    return std::nullopt;
  g_autofree char* ascii = g_hostname_to_ascii(decoded->c_str());
  if (!ascii) return std::nullopt;
  g_autofree char* lower = g_ascii_strdown(ascii, -1);
  std::string host = lower;
  if (!has_well_formed_labels(host)) return std::nullopt;
  if (ends_in_number(host) && !is_plain_dotted_quad(host)) return std::nullopt;
  return host;
}

std::optional<std::string> read_ipv6_host(std::string_view inside_brackets) {
  std::string text(inside_brackets);
  // The colon keeps IPv4 out of the brackets; a "%" would start a zone name, which has meaning on
  // one machine only.
  if (text.find(':') == std::string::npos || text.find('%') != std::string::npos)
    return std::nullopt;
  g_autoptr(GInetAddress) address = g_inet_address_new_from_string(text.c_str());
  if (!address || g_inet_address_get_family(address) != G_SOCKET_FAMILY_IPV6) return std::nullopt;
  // One address has many spellings: "0:0:0:0:0:0:0:1" comes back as "::1", so equal addresses
  // compare equal.
  g_autofree char* normal = g_inet_address_to_string(address);
  return std::string(normal);
}

std::optional<int> read_port(std::string_view text, std::string_view scheme) {
  if (text.empty()) return default_port(scheme);
  int port = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The whole text must be read: "80:90" stops at the second colon and is refused, and so are 0
  // and 65536.
  if (ec != std::errc() || ptr != text.data() + text.size() || port < 1 || port > 65535)
    return std::nullopt;
  return port;
}

bool starts_escape(std::string_view text, size_t at) {
  return at + 2 < text.size() && text[at] == '%' && is_hex(text[at + 1]) && is_hex(text[at + 2]);
}

// Percent-encodes what may not stand raw in a request target; existing escapes are kept. A "%"
// that starts no escape ("?threshold=50%") is encoded as browsers do: left raw, the URL parser
// refuses the whole URL.
std::string encode_request_target(std::string_view text) {
  static constexpr std::string_view kAllowed = "-._~!$&'()*+,;=:@/?";
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Of a kept escape only the "%" passes by starts_escape; its two hex digits follow as ordinary
    // characters. "/50%" becomes "/50%25" and "/%41" stays.
    if (g_ascii_isalnum(c) || kAllowed.find(static_cast<char>(c)) != std::string_view::npos ||
        starts_escape(text, i)) {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

std::string CheckedUrl::to_string() const {
  std::string text = origin.scheme + "://";
  // Of the hosts check_url lets through, only IPv6 ones can hold a colon, as names are limited to
  // letters, digits, "-", "_" and dots; they need their brackets back.
  text += origin.host.find(':') == std::string::npos ? origin.host : "[" + origin.host + "]";
  if (origin.port != default_port(origin.scheme)) text += ":" + std::to_string(origin.port);
  return text + path_and_query;
}

std::optional<CheckedUrl> check_url(std::string_view url) {
  if (has_control_or_blank(url)) return std::nullopt;

  auto separator = url.find("://");
  if (separator == std::string_view::npos) return std::nullopt;
  auto scheme = lower_scheme(url.substr(0, separator));
  if (!scheme) return std::nullopt;

  std::string_view rest = url.substr(separator + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  std::string_view target = rest.substr(authority.size());
  // Text before "@" can pass for the host, and some parsers treat a backslash as a slash, which
  // moves the end of the host.
  if (authority.empty() || authority.find_first_of("@\\") != std::string_view::npos)
    return std::nullopt;

  std::optional<std::string> host;
  std::string_view port_text;
  if (authority.front() == '[') {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') return std::nullopt;
    // For "[::1]:80" close is 4, so three characters, "::1", go in, and "80" is the port.
    host = read_ipv6_host(authority.substr(1, close - 1));
    port_text = after.empty() ? after : after.substr(1);
  } else {
    auto colon = authority.find(':');
    host = read_name_host(authority.substr(0, colon));
    port_text = colon == std::string_view::npos ? std::string_view{} : authority.substr(colon + 1);
  }
  auto port = read_port(port_text, *scheme);
  if (!host || !port) return std::nullopt;

  // The fragment is not part of a request and is dropped. "?a=1" then becomes "/?a=1" and an empty
  // target "/", so the result starts with a slash.
  std::string_view path_and_query = target.substr(0, target.find('#'));
  std::string request_target = path_and_query.empty() || path_and_query.front() != '/'
                                   ? "/" + std::string(path_and_query)
                                   : std::string(path_and_query);
  return CheckedUrl{{*scheme, *host, *port}, encode_request_target(request_target)};
}

HttpAllowList::HttpAllowList(const std::vector<std::string>& origins) {
  for (const auto& text : origins) {
    auto url = check_url(text);
    // check_url gives "/" for an origin with or without a final slash, so both are taken; an entry
    // with a path or query is skipped.
    if (url && url->path_and_query == "/") {
      origins_.push_back(url->origin);
    } else {
      g_warning("HTTP proxy: ignoring allowed origin that is not scheme://host[:port]: %s",
                text.c_str());
    }
  }
}

bool HttpAllowList::admits(const CheckedUrl& url) const {
  // The path plays no part, and an empty list admits nothing.
  return std::find(origins_.begin(), origins_.end(), url.origin) != origins_.end();
}

std::string url_not_allowed_text(std::string_view url) {
  return "url not allowed on the configured scope: " + std::string(url);
}

}  // namespace torvane::services

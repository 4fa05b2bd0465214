#include "bridge/page_script_text.hpp"

#include <cstdio>

namespace torvane::bridge {

namespace {

std::string unicode_escape(unsigned code) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
  return buffer;
}

}  // namespace

std::string js_string_literal(std::string_view text) {
  // A round trip through the JSON writer turns invalid UTF-8 into U+FFFD.
  const std::string valid =
      Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string_view inner(valid);
  inner = inner.substr(1, inner.size() - 2);  // the writer's own quotes

  std::string out = "\"";
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(inner[i]);
    if (c == '\\' && i + 1 < inner.size()) {  // keep the writer's escapes as they are
      out.append(inner.substr(i, 2));
      ++i;
    } else if (c == '<' || c == '>' || c == '\'' || c == '&') {
      out += unicode_escape(c);
    } else if (c == 0xE2 && i + 2 < inner.size() &&
               static_cast<unsigned char>(inner[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(inner[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(inner[i + 2]) == 0xA9)) {
      // U+2028 and U+2029 end a line inside older JS string literals.
      out += unicode_escape(static_cast<unsigned char>(inner[i + 2]) == 0xA8 ? 0x2028 : 0x2029);
      i += 2;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out += '"';
  return out;
}

std::string channel_delivery_script(std::uint64_t id, std::uint64_t index, const Json& message,
                                    bool end) {
  const std::string payload = message.dump(-1, ' ', false, Json::error_handler_t::replace);
  return "window.__TORVANE__.channels.deliver(" + std::to_string(id) + ", " +
         std::to_string(index) + ", " + js_string_literal(payload) + ", " +
         (end ? "true" : "false") + ");";
}

}  // namespace torvane::bridge

// JSON from outside (the page, a release server) parsed with a bound on its nesting: the code
// that walks, copies and writes such values out recurses into them, so a text nested deep enough
// could exhaust the stack.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

namespace torvane::bridge {

struct BoundedJson {
  nlohmann::json value;   // discarded when the text is not JSON or nests too deep
  bool too_deep = false;  // nested deeper than the bound
};

inline BoundedJson parse_bounded_json(std::string_view text, int max_depth) {
  bool too_deep = false;
  const nlohmann::json::parser_callback_t depth_check =
      [&too_deep, max_depth](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > max_depth) too_deep = true;
        return !too_deep;
      };
  nlohmann::json value = nlohmann::json::parse(text, depth_check, /*allow_exceptions=*/false);
  return {std::move(value), too_deep};
}

}  // namespace torvane::bridge

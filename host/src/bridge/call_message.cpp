#include "bridge/call_message.hpp"

#include "bridge/bounded_json.hpp"

namespace torvane::bridge {

namespace {

glib::Fail<std::string> refused(std::string_view reason) {
  return glib::Fail{"invalid call message: " + std::string(reason)};
}

}  // namespace

glib::Result<CallMessage> decode_call_message(std::string_view json_text) {
  if (json_text.size() > kMaxCallBytes)
    return refused("larger than " + std::to_string(kMaxCallBytes >> 20) + " MiB");
  // Real calls nest a few levels.
  auto [message, too_deep] = parse_bounded_json(json_text, kMaxCallDepth);
  if (too_deep) return refused("nested deeper than " + std::to_string(kMaxCallDepth) + " levels");
  // The parser would take a NUL for the end of the text; JSON never holds a bare one.
  if (message.is_discarded() || json_text.find('\0') != std::string_view::npos)
    return refused("not JSON");
  if (!message.is_object()) return refused("expected an object");
  for (const auto& [key, value] : message.items()) {
    if (key != "cmd" && key != "args") return refused("unknown key `" + key + "`");
  }
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty()) {
    return refused("`cmd` must be a non-empty string");
  }
  auto args = message.find("args");
  if (args == message.end() || !args->is_object()) return refused("`args` must be an object");
  return CallMessage{cmd->get<std::string>(), std::move(*args)};
}

}  // namespace torvane::bridge

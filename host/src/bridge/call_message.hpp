// Decoding of what the page posts on the call channel. Strict: an object with exactly the keys
// "cmd" (a non-empty text) and "args" (an object); anything else is refused before dispatch.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bridge/command_registry.hpp"
#include "glib/result.hpp"

namespace torvane::bridge {

// How deep objects and arrays may nest in a call, the message itself counting as one level.
inline constexpr int kMaxCallDepth = 64;
// How large a whole call may be as JSON text. The document's largest calls (request bodies) are
// far smaller; the decoded value takes several times this in memory.
inline constexpr std::size_t kMaxCallBytes = 8u << 20;

struct CallMessage {
  std::string cmd;
  Json args;
};

// The decoded call, or the text the caller's promise rejects with.
glib::Result<CallMessage> decode_call_message(std::string_view json_text);

}  // namespace torvane::bridge

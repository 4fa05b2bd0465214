// Texts the host writes into JavaScript that it evaluates on the page. Everything taken from
// outside travels as a JSON document inside a JS string literal, escaped so that no quote,
// line terminator or "</script>" can end the literal early.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/command_registry.hpp"

namespace torvane::bridge {

// A double-quoted JS string literal holding `text`; invalid UTF-8 becomes U+FFFD.
std::string js_string_literal(std::string_view text);

// The call that hands message number `index` of channel `id` to the page's channel registry.
// `end` marks the message that closes the channel.
std::string channel_delivery_script(std::uint64_t id, std::uint64_t index, const Json& message,
                                    bool end);

}  // namespace torvane::bridge

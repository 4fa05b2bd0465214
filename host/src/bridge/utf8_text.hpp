// UTF-8 checks for texts that reach megabytes (response bodies, long arguments and answers):
// runs of ASCII are taken a word at a time, GLib checks what follows them.
#pragma once

#include <string_view>

namespace torvane::bridge {

// What g_utf8_validate_len says: a NUL is a fault.
bool is_utf8_without_nul(std::string_view text);

// The same with NUL taken as a character like any other, as JS strings take it.
bool is_utf8_with_nul(std::string_view text);

}  // namespace torvane::bridge

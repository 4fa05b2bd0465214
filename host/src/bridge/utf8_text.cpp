/*
 * Skips leading plain ASCII eight bytes at a time, then lets GLib check from the first word that
 * was not plain, a cut that cannot split a character.
 */
#include "bridge/utf8_text.hpp"

#include <glib.h>

#include <cstdint>
#include <cstring>

namespace torvane::bridge {
namespace {

// How many bytes `text` starts with that are ASCII other than NUL, in whole words.
std::size_t plain_ascii_words(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t plain = 0;
  for (; plain + 8 <= text.size(); plain += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + plain, 8);
    // The high bit rises for a zero byte: 0x00 - 1 borrows to 0xFF, while 0x41 gives 0x40 & 0xBE =
    // 0.
    const std::uint64_t zero_bytes = (word - kOnes) & ~word;
    if ((word | zero_bytes) & kHighBits) break;
  }
  return plain;
}

}  // namespace

bool is_utf8_without_nul(std::string_view text) {
  text.remove_prefix(plain_ascii_words(text));
  return g_utf8_validate_len(text.data(), text.size(), nullptr);
}

bool is_utf8_with_nul(std::string_view text) {
  for (;;) {
    text.remove_prefix(plain_ascii_words(text));
    const char* end = nullptr;
    if (g_utf8_validate_len(text.data(), text.size(), &end)) return true;
    // A NUL is stepped over and the fast skip resumes behind it; any other stop is a fault.
    if (end == text.data() + text.size() || *end != '\0') return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
  }
}

}  // namespace torvane::bridge

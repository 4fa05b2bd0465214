/*
 * Turns version text into numbers and identifier lists, and orders two such results. Parsing peels
 * the text from the right: the build part is cut off first, then the pre-release part, and what
 * remains must be three numbers. The comparison walks the fields from the most significant down
 * and relies on the parser having refused leading zeros, which lets it compare numeric identifiers
 * as text.
 */
#include "updater/semver.hpp"

#include <algorithm>
#include <charconv>

namespace torvane::updater {

namespace {

bool is_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// "0" passes but "01" does not; a value beyond 64 bits makes from_chars report an error and is
// refused as well.
std::optional<std::uint64_t> parse_number(std::string_view text) {
  if (!is_digits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Empty parts are kept, so "1..2" gives "1", "" and "2", and an empty text gives one empty part.
// The callers need this to refuse empty identifiers. The parts are views into `text` and must not
// outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

int compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_numeric = is_digits(a);
  const bool b_numeric = is_digits(b);
  if (a_numeric && b_numeric) {
    // Equal-length digit strings without leading zeros order like their values.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
  }
  // A numeric identifier orders before one with letters, so "1.0.0-1" comes before "1.0.0-alpha".
  if (a_numeric != b_numeric) return a_numeric ? -1 : 1;
  return a.compare(b);
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
  SemVer version;
  // The build part has to go first because it may contain a dash: in "1.0.0+a-b" the search below
  // would otherwise start a pre-release at "b".
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    version.build = std::string(text.substr(plus + 1));
    for (auto part : split(version.build, '.'))
      if (!is_identifier(part)) return std::nullopt;
    text = text.substr(0, plus);
  }
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto part : split(text.substr(dash + 1), '.')) {
      if (!is_identifier(part) || (is_digits(part) && part.size() > 1 && part[0] == '0'))
        return std::nullopt;
      version.pre_release.emplace_back(part);
    }
    text = text.substr(0, dash);
  }
  auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  auto major = parse_number(core[0]);
  auto minor = parse_number(core[1]);
  auto patch = parse_number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

int compare_precedence(const SemVer& a, const SemVer& b) {
  for (auto [x, y] : {std::pair{a.major, b.major}, {a.minor, b.minor}, {a.patch, b.patch}})
    if (x != y) return x < y ? -1 : 1;
  // A release outranks any of its pre-releases.
  if (a.pre_release.empty() || b.pre_release.empty())
    return a.pre_release.empty() == b.pre_release.empty() ? 0 : (a.pre_release.empty() ? 1 : -1);
  const std::size_t shared = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < shared; ++i)
    if (int order = compare_identifiers(a.pre_release[i], b.pre_release[i])) return order;
  if (a.pre_release.size() == b.pre_release.size()) return 0;
  // When all shared identifiers are equal the longer list is newer: "1.0.0-rc" orders before
  // "1.0.0-rc.1".
  return a.pre_release.size() < b.pre_release.size() ? -1 : 1;
}

}  // namespace torvane::updater

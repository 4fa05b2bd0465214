// Semantic versions (major.minor.patch[-pre-release][+build]), parsed strictly and ordered by
// precedence, so that only a release that is really newer is offered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::updater {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers; empty for a release
  std::string build;                     // ignored by the ordering
};

// Nothing when `text` is not a semantic version: no "v" prefix, no leading zeros in numbers,
// no missing parts, no empty identifiers.
std::optional<SemVer> parse_semver(std::string_view text);

// Negative, zero or positive as `a` orders before, with or after `b`.
int compare_precedence(const SemVer& a, const SemVer& b);

}  // namespace torvane::updater

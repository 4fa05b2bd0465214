// The release manifest and what a check makes of it: the request URL with its placeholders
// filled, the answer read as a manifest, the version compared with the running one and the
// package for this installation picked. Plain data in and out, no I/O.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "updater/failure.hpp"

namespace torvane::updater {

// The running program as the check sees it.
struct RunningProgram {
  std::string version;  // the configuration's version
  std::string target;   // operating system name, "linux"
  std::string arch;     // processor architecture, "x86_64"
  std::string kind;     // package kind recorded at packaging time; empty when unpackaged
};

// Where a release is downloaded from and the minisign signature it must carry.
struct ReleasePackage {
  std::string url;
  std::string signature;  // Base64 of the signature file
};

struct ReleaseOffer {
  std::string version;
  std::optional<std::string> date;
  std::optional<std::string> body;
  nlohmann::json raw;
  ReleasePackage package;
};

// The release to offer, none when the running program is as new, or why the answer is unusable.
using CheckDecision = glib::Result<std::optional<ReleaseOffer>, Failure>;

// The manifest URL with "{{current_version}}", "{{target}}", "{{arch}}" and "{{bundle_type}}"
// replaced, or the failure text when it is not an https URL.
glib::Result<std::string, Failure> manifest_request_url(std::string_view configured,
                                                        const RunningProgram& program);

// The platform keys tried, in order: the one for this package kind, then the generic one.
std::vector<std::string> platform_keys(const RunningProgram& program);

// What an answer of the release server means for this program.
CheckDecision decide(unsigned status, std::string_view body, const RunningProgram& program);

}  // namespace torvane::updater

// What a probe may check in an answer's body besides its status: a text it contains, or a field
// of its JSON equal to a value. Only the verdict leaves the host, never the body: a probe goes
// to any host the page names, and what that host answers is none of the document's business.
#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bridge/command_registry.hpp"
#include "glib/result.hpp"

namespace torvane::services {

using bridge::Json;

// How much of a body an assertion reads at most.
inline constexpr gsize kAssertionBodyBytes = 64 * 1024;

struct ContainsText {
  std::string text;
};

struct JsonFieldEquals {
  std::vector<std::string> path;  // "checks.db.ok" as {"checks", "db", "ok"}
  Json equals;                    // a text, a number, a boolean or null
};

using BodyAssertion = std::variant<ContainsText, JsonFieldEquals>;

enum class AssertionVerdict { kMatch, kNoMatch, kNotJson, kTooLarge };

// The optional `assert` argument of `command`; none when the page gave none. A refusal is the
// bridge's "invalid args" text.
glib::Result<std::optional<BodyAssertion>> read_body_assertion(const Json& args,
                                                               std::string_view command);

// `body` is the body's first bytes, at most kAssertionBodyBytes; `whole` when nothing follows.
AssertionVerdict judge_body(const BodyAssertion& assertion, std::string_view body, bool whole);

// "match", "no-match", "not-json" or "too-large".
std::string_view verdict_text(AssertionVerdict verdict);

}  // namespace torvane::services

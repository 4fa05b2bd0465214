#include "services/body_assertion.hpp"

#include <algorithm>

namespace torvane::services {
namespace {

constexpr std::string_view kKey = "assert";
constexpr glong kMaxTextCharacters = 1000;
constexpr gsize kMaxPathBytes = 200;

glib::Fail<std::string> refuse(std::string_view command, std::string_view reason) {
  return glib::Fail{bridge::invalid_args(command, kKey, reason)};
}

bool has_only_fields(const Json& object, std::initializer_list<std::string_view> fields) {
  for (const auto& [key, value] : object.items())
    if (std::find(fields.begin(), fields.end(), key) == fields.end()) return false;
  return true;
}

std::optional<std::string> text_field(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<ContainsText> read_contains(const Json& object) {
  auto text = text_field(object, "text");
  if (!text || !has_only_fields(object, {"kind", "text"}) ||
      !g_utf8_validate_len(text->data(), text->size(), nullptr))
    return std::nullopt;
  const glong characters = g_utf8_strlen(text->data(), static_cast<gssize>(text->size()));
  if (characters < 1 || characters > kMaxTextCharacters) return std::nullopt;
  return ContainsText{std::move(*text)};
}

// "a.b.c" into its names; none for an empty name anywhere ("a..b", ".a", "").
std::optional<std::vector<std::string>> split_path(std::string_view path) {
  if (path.empty() || path.size() > kMaxPathBytes) return std::nullopt;
  std::vector<std::string> names;
  for (size_t start = 0; start <= path.size();) {
    size_t dot = std::min(path.find('.', start), path.size());
    if (dot == start) return std::nullopt;
    names.emplace_back(path.substr(start, dot - start));
    start = dot + 1;
  }
  return names;
}

std::optional<JsonFieldEquals> read_json_field(const Json& object) {
  auto path_text = text_field(object, "path");
  auto equals = object.find("equals");
  if (!path_text || equals == object.end() || equals->is_structured() ||
      !has_only_fields(object, {"kind", "path", "equals"}))
    return std::nullopt;
  auto path = split_path(*path_text);
  if (!path) return std::nullopt;
  return JsonFieldEquals{std::move(*path), *equals};
}

// The value at `path`: names step into objects, and a number into an array.
const Json* find_field(const Json& document, const std::vector<std::string>& path) {
  const Json* at = &document;
  for (const auto& name : path) {
    if (at->is_object()) {
      auto it = at->find(name);
      if (it == at->end()) return nullptr;
      at = &*it;
    } else if (at->is_array()) {
      char* end = nullptr;
      const guint64 index = g_ascii_strtoull(name.c_str(), &end, 10);
      if (!g_ascii_isdigit(name[0]) || *end != '\0' || index >= at->size()) return nullptr;
      at = &(*at)[index];
    } else {
      return nullptr;
    }
  }
  return at;
}

AssertionVerdict judge(const ContainsText& assertion, std::string_view body, bool whole) {
  if (body.find(assertion.text) != std::string_view::npos) return AssertionVerdict::kMatch;
  return whole ? AssertionVerdict::kNoMatch : AssertionVerdict::kTooLarge;
}

AssertionVerdict judge(const JsonFieldEquals& assertion, std::string_view body, bool whole) {
  if (!whole) return AssertionVerdict::kTooLarge;
  // The parser keeps its own stack (no recursion), so a hostile nesting costs memory, not the
  // host's stack; and without exceptions a broken text is a discarded value.
  const Json document = Json::parse(body, nullptr, false);
  if (document.is_discarded()) return AssertionVerdict::kNotJson;
  const Json* field = find_field(document, assertion.path);
  return field && *field == assertion.equals ? AssertionVerdict::kMatch
                                             : AssertionVerdict::kNoMatch;
}

}  // namespace

glib::Result<std::optional<BodyAssertion>> read_body_assertion(const Json& args,
                                                               std::string_view command) {
  auto it = args.find(kKey);
  if (it == args.end() || it->is_null()) return std::optional<BodyAssertion>{};
  if (!it->is_object()) return refuse(command, "expected an object");
  const auto kind = text_field(*it, "kind");
  if (kind == "contains") {
    if (auto contains = read_contains(*it)) return std::optional<BodyAssertion>{*contains};
    return refuse(command, "contains takes a text of 1 to 1000 characters");
  }
  if (kind == "json-field") {
    if (auto field = read_json_field(*it)) return std::optional<BodyAssertion>{*field};
    return refuse(command,
                  "json-field takes a dot path of at most 200 characters and equals a text, a "
                  "number, a boolean or null");
  }
  return refuse(command, "kind must be contains or json-field");
}

AssertionVerdict judge_body(const BodyAssertion& assertion, std::string_view body, bool whole) {
  return std::visit([&](const auto& each) { return judge(each, body, whole); }, assertion);
}

std::string_view verdict_text(AssertionVerdict verdict) {
  switch (verdict) {
    case AssertionVerdict::kMatch:
      return "match";
    case AssertionVerdict::kNoMatch:
      return "no-match";
    case AssertionVerdict::kNotJson:
      return "not-json";
    case AssertionVerdict::kTooLarge:
      return "too-large";
  }
  return "no-match";
}

}  // namespace torvane::services

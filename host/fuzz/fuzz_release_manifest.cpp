// What a release server answers, read as the update check reads it: deciding never throws, an
// offer holds only what the manifest says (a strictly newer version, the package of the first
// platform key present, an https address the downloader reads in full), and the manifest kept in
// the offer for the page is written out and decides the same way again. The input is also read
// as lines of version texts (a strict version reads back as the text it came from, precedence
// is an order) and as a configured manifest URL.
#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "updater/release_manifest.hpp"
#include "updater/semver.hpp"

namespace {

using namespace torvane::updater;
using Json = nlohmann::json;

const RunningProgram kPrograms[] = {{"0.1.0", "linux", "x86_64", "deb"},
                                    {"0.1.0", "linux", "x86_64", ""}};

void require(bool holds) {
  if (!holds) std::abort();
}

int sign_of(int order) { return (order > 0) - (order < 0); }

std::string written(const SemVer& version) {
  std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                     std::to_string(version.patch);
  for (std::size_t i = 0; i < version.pre_release.size(); ++i)
    text += (i == 0 ? "-" : ".") + version.pre_release[i];
  if (!version.build.empty()) text += "+" + version.build;
  return text;
}

// What the downloader will fetch: the address as a C string, so an embedded NUL would cut it.
bool reads_in_full_as_https(const std::string& url) {
  return std::strlen(url.c_str()) == url.size() &&
         g_ascii_strncasecmp(url.c_str(), "https://", 8) == 0;
}

// The entry a manifest names for this program: the first platform key present, or the top level.
const Json* named_entry(const Json& manifest, const RunningProgram& program) {
  auto platforms = manifest.find("platforms");
  if (platforms == manifest.end() || platforms->is_null()) return &manifest;
  for (const auto& key : platform_keys(program))
    if (auto entry = platforms->find(key); entry != platforms->end()) return &*entry;
  return nullptr;
}

std::optional<std::string> optional_text(const Json& manifest, const char* key) {
  auto it = manifest.find(key);
  if (it == manifest.end() || it->is_null()) return std::nullopt;
  return it->get<std::string>();
}

bool same_offer(const ReleaseOffer& a, const ReleaseOffer& b) {
  return a.version == b.version && a.date == b.date && a.body == b.body && a.raw == b.raw &&
         a.package.url == b.package.url && a.package.signature == b.package.signature;
}

void check_decision(std::string_view body, const RunningProgram& program) {
  const CheckDecision decision = decide(200, body, program);
  if (!decision) return require(!decision.error().text.empty());

  const Json manifest = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  require(manifest.is_object() && manifest.contains("version"));
  const auto offered = parse_semver(manifest.at("version").get<std::string>());
  require(offered.has_value());
  const int order = compare_precedence(*offered, *parse_semver(program.version));
  if (!decision.value()) return require(order <= 0);

  const ReleaseOffer& offer = *decision.value();
  require(order > 0);
  require(offer.raw == manifest && offer.version == manifest.at("version"));
  require(offer.body == optional_text(manifest, "notes") &&
          offer.date == optional_text(manifest, "pub_date"));
  const Json* entry = named_entry(manifest, program);
  require(entry && offer.package.url == entry->at("url") &&
          offer.package.signature == entry->at("signature"));
  require(reads_in_full_as_https(offer.package.url));

  const auto again = decide(200, offer.raw.dump(), program);
  require(again.ok() && again.value() && same_offer(*again.value(), offer));
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void check_versions(std::string_view text) {
  std::vector<SemVer> versions;
  for (auto line : lines_of(text)) {
    auto version = parse_semver(line);
    if (!version) continue;
    require(written(*version) == line);
    if (versions.size() < 8) versions.push_back(std::move(*version));
  }
  for (const auto& a : versions) {
    require(compare_precedence(a, a) == 0);
    for (const auto& b : versions) {
      const int ab = sign_of(compare_precedence(a, b));
      require(ab == -sign_of(compare_precedence(b, a)));
      for (const auto& c : versions)
        if (ab <= 0 && compare_precedence(b, c) <= 0) require(compare_precedence(a, c) <= 0);
    }
  }
}

void check_request_url(std::string_view configured) {
  auto url = manifest_request_url(configured, kPrograms[0]);
  if (!url) return;
  const std::string& text = url.value();
  require(reads_in_full_as_https(text));
  for (std::string_view placeholder :
       {"{{current_version}}", "{{target}}", "{{arch}}", "{{bundle_type}}"})
    require(text.find(placeholder) == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& program : kPrograms) check_decision(text, program);
  check_versions(text);
  check_request_url(text);
  return 0;
}

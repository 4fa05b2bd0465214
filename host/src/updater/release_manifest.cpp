#include "updater/release_manifest.hpp"

#include <glib.h>

#include "bridge/bounded_json.hpp"
#include "updater/semver.hpp"

namespace torvane::updater {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kInsecureEndpoint =
    "The configured updater endpoint must use a secure protocol like `https`.";

// Real manifests nest three levels; the manifest is copied into the offer and written out for
// the page.
constexpr int kMaxManifestDepth = 64;

bool is_https(std::string_view url) {
  // Everything after a NUL would be checked here but dropped by the C string the request is
  // made from, so the address checked would not be the address fetched.
  if (url.find('\0') != std::string_view::npos) return false;
  // Parsing instead of comparing a prefix also catches an address without a host, and the scheme
  // may be in any letter case.
  g_autoptr(GUri) uri = g_uri_parse(std::string(url).c_str(), G_URI_FLAGS_ENCODED, nullptr);
  return uri && g_ascii_strcasecmp(g_uri_get_scheme(uri), "https") == 0 && g_uri_get_host(uri) &&
         *g_uri_get_host(uri) != '\0';
}

// The search resumes behind the inserted text, so a replacement that contains the placeholder is
// not expanded again. `from` must not be empty, or the loop would never end.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Yields JSON array text such as ["linux-x86_64-deb","linux-x86_64"], with the quoting done by the
// library.
std::string quoted_list(const std::vector<std::string>& keys) { return Json(keys).dump(); }

// A text field that may be absent; present with another type makes the manifest invalid.
bool read_optional_text(const Json& manifest, const char* key, std::optional<std::string>& out,
                        std::string& error) {
  auto it = manifest.find(key);
  // Absent and null count the same and leave `out` untouched, so the caller's empty optional stays
  // empty.
  if (it == manifest.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = std::string("the `") + key + "` field of the release JSON is not a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

glib::Result<ReleasePackage, Failure> package_from(const Json& entry) {
  if (!entry.is_object()) return fail("the platform entry of the release JSON is not an object");
  auto url = entry.find("url");
  if (url == entry.end() || !url->is_string())
    return fail("the `url` field was not set on the updater response");
  auto signature = entry.find("signature");
  if (signature == entry.end() || !signature->is_string())
    return fail("the `signature` field was not set on the updater response");
  // The signature protects the bytes, not the way to them; still, packages come over TLS only.
  if (!is_https(url->get<std::string>()))
    return fail("The update package URL must use a secure protocol like `https`.");
  return ReleasePackage{url->get<std::string>(), signature->get<std::string>()};
}

glib::Result<ReleasePackage, Failure> pick_package(const Json& manifest,
                                                   const RunningProgram& program) {
  auto platforms = manifest.find("platforms");
  if (platforms == manifest.end() || platforms->is_null()) return package_from(manifest);
  if (!platforms->is_object())
    return fail("the `platforms` field of the release JSON is not an object");
  const auto keys = platform_keys(program);
  for (const auto& key : keys)
    if (auto entry = platforms->find(key); entry != platforms->end()) return package_from(*entry);
  if (keys.size() == 1)
    return fail("the platform `" + keys.front() +
                "` was not found in the response `platforms` object");
  return fail("None of the fallback platforms `" + quoted_list(keys) +
              "` were found in the response `platforms` object");
}

bool is_rfc3339(const std::string& text) {
  // With no default time zone passed, GLib refuses a text that lacks "Z" or an offset, as RFC 3339
  // requires one.
  g_autoptr(GDateTime) parsed = g_date_time_new_from_iso8601(text.c_str(), nullptr);
  return parsed != nullptr;
}

}  // namespace

glib::Result<std::string, Failure> manifest_request_url(std::string_view configured,
                                                        const RunningProgram& program) {
  std::string url(configured);
  url = replace_all(std::move(url), "{{current_version}}", program.version);
  url = replace_all(std::move(url), "{{target}}", program.target);
  url = replace_all(std::move(url), "{{arch}}", program.arch);
  url = replace_all(std::move(url), "{{bundle_type}}",
                    program.kind.empty() ? std::string_view("unknown") : program.kind);
  if (!is_https(url)) return fail(std::string(kInsecureEndpoint));
  return url;
}

// For target "linux", arch "x86_64" and kind "deb" this gives "linux-x86_64-deb", then
// "linux-x86_64"; without a kind, only the latter. pick_package relies on this order.
std::vector<std::string> platform_keys(const RunningProgram& program) {
  const std::string generic = program.target + "-" + program.arch;
  if (program.kind.empty()) return {generic};
  return {generic + "-" + program.kind, generic};
}

CheckDecision decide(unsigned status, std::string_view body, const RunningProgram& program) {
  if (status == 204) return std::nullopt;
  if (status < 200 || status > 299)
    return fail("Could not fetch a valid release JSON from the remote");

  auto [manifest, too_deep] = bridge::parse_bounded_json(body, kMaxManifestDepth);
  if (too_deep)
    return fail("the release JSON is nested deeper than " + std::to_string(kMaxManifestDepth) +
                " levels");
  if (manifest.is_discarded()) return fail("the release JSON is not valid JSON");
  if (!manifest.is_object()) return fail("the release JSON is not an object");
  auto version = manifest.find("version");
  if (version == manifest.end() || !version->is_string())
    return fail("the `version` field was not set on the updater response");
  const std::string version_text = version->get<std::string>();
  auto offered = parse_semver(version_text);
  if (!offered) return fail("the release version `" + version_text + "` is not a semantic version");
  auto running = parse_semver(program.version);
  if (!running)
    return fail("the running version `" + program.version + "` is not a semantic version");

  ReleaseOffer offer{version_text, std::nullopt, std::nullopt, manifest, {}};
  std::string error;
  if (!read_optional_text(manifest, "notes", offer.body, error) ||
      !read_optional_text(manifest, "pub_date", offer.date, error))
    return fail(error);
  if (offer.date && !is_rfc3339(*offer.date))
    return fail("the `pub_date` field of the release JSON is not an RFC 3339 date-time");

  if (compare_precedence(*offered, *running) <= 0) return std::nullopt;
  auto package = pick_package(manifest, program);
  if (!package) return glib::Fail{std::move(package).error()};
  offer.package = std::move(package).value();
  return std::optional(std::move(offer));
}

}  // namespace torvane::updater

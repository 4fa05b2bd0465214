/*
 * Judges a navigation target by its text alone, the first matching rule deciding: the document's
 * origin, the blank page, the document's blobs, data texts, web addresses, then plain refusal.
 */
#include "bridge/navigation_rules.hpp"

#include <glib.h>

#include <string>

namespace torvane::bridge {

namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         g_ascii_strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

bool is_on_origin(std::string_view uri, std::string_view origin) {
  if (uri.size() < origin.size() || uri.substr(0, origin.size()) != origin) return false;
  if (uri.size() == origin.size()) return true;
  const char next = uri[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

NavigationVerdict classify_navigation(std::string_view uri, std::string_view document_origin) {
  if (is_on_origin(uri, document_origin)) return NavigationVerdict::kAllow;
  if (uri == "about:blank") return NavigationVerdict::kAllow;
  // A blob of another origin falls through to kRefuse.
  if (uri.starts_with("blob:") && is_on_origin(uri.substr(5), document_origin)) {
    return NavigationVerdict::kDownload;
  }
  if (starts_with_ignoring_case(uri, "data:")) return NavigationVerdict::kDownload;
  if (starts_with_ignoring_case(uri, "http://") || starts_with_ignoring_case(uri, "https://")) {
    return NavigationVerdict::kRefuseAndOpen;
  }
  return NavigationVerdict::kRefuse;
}

}  // namespace torvane::bridge

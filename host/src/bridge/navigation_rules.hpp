// Which addresses belong to the document and what happens to a navigation elsewhere.
// Pure, so the rules are tested from tables without a web view.
#pragma once

#include <string_view>

namespace torvane::bridge {

// True when `uri` is on `origin` ("scheme://host[:port]"): same scheme, host and port, and
// nothing but a path, query or fragment after it.
bool is_on_origin(std::string_view uri, std::string_view origin);

enum class NavigationVerdict {
  kAllow,          // the document's own addresses
  kRefuse,         // stays where it is
  kRefuseAndOpen,  // stays where it is; the address goes to the desktop's browser
  kDownload,       // a file the document made: saved, never shown in place of the document
};

// `uri` is the navigation's target. The document's own blob URLs and data URLs are files it
// offers for saving; http(s) addresses go to the URL opener.
NavigationVerdict classify_navigation(std::string_view uri, std::string_view document_origin);

}  // namespace torvane::bridge

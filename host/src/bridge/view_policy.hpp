// Keeps the web view on the document: navigations elsewhere are refused (web addresses go to
// the desktop's browser instead), new windows and frames from other origins are denied, and
// every permission request (location, camera, …) is refused.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace torvane::bridge {

using OpenExternally = std::function<void(const std::string& url)>;

// The callbacks keep what they need; `view` may outlive nothing of the caller's.
void guard_view(WebKitWebView* view, std::string document_origin, OpenExternally open_externally);

}  // namespace torvane::bridge

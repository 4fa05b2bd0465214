// Files the document offers (workflow exports, reports, canvas pictures) are saved in the
// user's download folder under the name the document gave, never over an existing file, and
// only when the user's gesture started them (bridge/view_policy.hpp): others are cancelled.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <string_view>

namespace torvane::app {

void save_downloads(WebKitWebContext* context);

// Where a download named `suggested` goes in `folder`: only the last path element of the name
// is kept, a name that a desktop would launch (such as "*.desktop") gets ".txt" added, the name
// is cut to a length the file system takes, and " (n)" is added before the extension while the
// name is taken. Empty when no free name can be found. Never throws.
std::filesystem::path download_destination(const std::filesystem::path& folder,
                                           std::string_view suggested);

}  // namespace torvane::app

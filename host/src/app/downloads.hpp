// Files the document offers (workflow exports, reports, canvas pictures) are saved in the
// user's download folder under the name the document gave, never over an existing file, and
// only when the user's gesture started them (bridge/view_policy.hpp): others are cancelled.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command_registry.hpp"
#include "bridge/web_bridge.hpp"

namespace torvane::app {

void save_downloads(WebKitWebContext* context);

// How a download ended, as the page is told it: the saved file's name and absolute path, or why
// nothing was saved (a Spanish sentence for the user).
struct DownloadOutcome {
  std::string name;
  std::string path;
  bool ok = false;
  std::string reason;
};

bridge::Json outcome_message(const DownloadOutcome& outcome);

// The "downloads" service: tells the page of each download once it ends, so it can name the file
// and offer to show it; the window shows nothing of a download itself.
//   downloads.watch   {channel} → null
// From then on { name, path, ok, reason? } goes on the channel for every download of the watched
// context that ends, is refused (no click started it) or fails. A later watch replaces the channel.
class DownloadsService {
 public:
  explicit DownloadsService(std::shared_ptr<const bridge::PageTarget> page);
  DownloadsService(const DownloadsService&) = delete;
  DownloadsService& operator=(const DownloadsService&) = delete;
  ~DownloadsService();
  void register_operations(bridge::CommandRegistry& registry);
  // Reports the downloads of `context`, once save_downloads saves them (it must be called first:
  // its handler decides which are refused); the service outlives the context.
  void watch(WebKitWebContext* context);
  void report(const DownloadOutcome& outcome);

 private:
  std::shared_ptr<const bridge::PageTarget> page_;
  std::optional<bridge::EventChannel> channel_;
  GWeakRef context_;
  gulong handler_ = 0;
};

// Where a download named `suggested` goes in `folder`: only the last path element of the name
// is kept, a name that a desktop would launch (such as "*.desktop") gets ".txt" added, the name
// is cut to a length the file system takes, and " (n)" is added before the extension while the
// name is taken. Empty when no free name can be found. Never throws.
std::filesystem::path download_destination(const std::filesystem::path& folder,
                                           std::string_view suggested);

}  // namespace torvane::app

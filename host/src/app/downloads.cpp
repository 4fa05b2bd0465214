#include "app/downloads.hpp"

#include <glib/gstdio.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

#include "bridge/view_policy.hpp"
#include "services/opener_scope.hpp"

namespace torvane::app {

namespace {

// A file name may hold 255 bytes; the rest is room for " (n)".
constexpr std::size_t kMaxNameBytes = 240;
constexpr std::size_t kMaxExtensionBytes = 16;
constexpr int kMaxNumbered = 10000;

// The first `max` bytes of `text`, not cutting a UTF-8 sequence in two.
std::string utf8_prefix(std::string_view text, std::size_t max) {
  if (text.size() <= max) return std::string(text);
  while (max > 0 && (static_cast<unsigned char>(text[max]) & 0xC0) == 0x80) --max;
  return std::string(text.substr(0, max));
}

// Stem and extension of a name short enough to be created, the extension kept when it looks
// like one.
std::pair<std::string, std::string> capped_name(std::string_view name) {
  auto dot = name.rfind('.');
  std::string_view extension;
  if (dot != std::string_view::npos && dot > 0 && name.size() - dot <= kMaxExtensionBytes)
    extension = name.substr(dot);
  std::string_view stem = name.substr(0, name.size() - extension.size());
  return {utf8_prefix(stem, kMaxNameBytes - extension.size()), std::string(extension)};
}

// What a file manager or desktop would start, install or run on a double click rather than show:
// the document never offers such a file, so one named so is saved under a name that opens as text.
constexpr std::string_view kLauncherExtensions[] = {
    ".desktop", ".kdelnk", ".appimage", ".flatpakref", ".flatpakrepo", ".snap", ".deb", ".rpm",
    ".run",     ".bin",    ".sh",       ".bash",       ".py",          ".pl",   ".jar", ".exe",
    ".msi",     ".bat",    ".cmd",      ".com",        ".scr",         ".lnk",  ".url"};

bool names_a_launcher(std::string_view name) {
  std::string folded(name);
  std::transform(folded.begin(), folded.end(), folded.begin(),
                 [](char c) { return g_ascii_tolower(c); });
  for (std::string_view extension : kLauncherExtensions) {
    if (folded.ends_with(extension)) return true;
  }
  return false;
}

gboolean decide_destination(WebKitDownload* download, const char* suggested) {
  const auto folder = services::user_download_folder();
  g_mkdir_with_parents(folder.c_str(), 0700);
  const auto destination = download_destination(folder, suggested ? suggested : "");
  if (destination.empty()) {
    webkit_download_cancel(download);
    return TRUE;
  }
  g_autofree char* uri = g_filename_to_uri(destination.c_str(), nullptr, nullptr);
  if (uri) webkit_download_set_destination(download, uri);
  return TRUE;
}

gboolean on_decide_destination(WebKitDownload* download, char* suggested, gpointer) {
  try {
    return decide_destination(download, suggested);
  } catch (...) {
    // Nothing may unwind into WebKit's signal emission: the file is not saved instead.
    webkit_download_cancel(download);
    return TRUE;
  }
}

// Only a file the user asked for is saved: a page's script could otherwise fill the download
// folder, or leave a file there for the user to open later, without a click of theirs.
void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  if (!bridge::download_has_user_gesture(download)) {
    std::fputs("torvane: a download no click started was refused\n", stderr);
    webkit_download_cancel(download);
    return;
  }
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}  // namespace

std::filesystem::path download_destination(const std::filesystem::path& folder,
                                           std::string_view suggested) {
  std::string name = std::filesystem::path(suggested).filename().string();
  if (name.empty() || name == "." || name == "..") name = "download";
  if (names_a_launcher(name)) name += ".txt";
  const auto [stem, extension] = capped_name(name);
  std::filesystem::path candidate = folder / (stem + extension);
  std::error_code error;
  for (int n = 1; std::filesystem::exists(candidate, error) || error; ++n) {
    // Anything but "no such file" means the name cannot be checked, so it is not used.
    if (n > kMaxNumbered) return {};
    candidate = folder / (stem + " (" + std::to_string(n) + ")" + extension);
    error.clear();
  }
  return candidate;
}

void save_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace torvane::app

#include "app/downloads.hpp"

#include <glib/gstdio.h>

#include <string>

namespace torvane::app {

namespace {

std::filesystem::path download_folder() {
  const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (configured) return configured;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

gboolean on_decide_destination(WebKitDownload* download, char* suggested, gpointer) {
  const auto folder = download_folder();
  g_mkdir_with_parents(folder.c_str(), 0700);
  const auto destination = download_destination(folder, suggested ? suggested : "");
  g_autofree char* uri = g_filename_to_uri(destination.c_str(), nullptr, nullptr);
  if (uri) webkit_download_set_destination(download, uri);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}  // namespace

std::filesystem::path download_destination(const std::filesystem::path& folder,
                                           std::string_view suggested) {
  std::string name = std::filesystem::path(suggested).filename().string();
  if (name.empty() || name == "." || name == "..") name = "download";
  const std::filesystem::path base(name);
  std::filesystem::path candidate = folder / base;
  for (int n = 1; std::filesystem::exists(candidate); ++n) {
    candidate = folder /
                (base.stem().string() + " (" + std::to_string(n) + ")" + base.extension().string());
  }
  return candidate;
}

void save_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace torvane::app

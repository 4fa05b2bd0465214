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

// Marks a download cancelled because every numbered name was taken, so its failure says so.
constexpr const char* kNoFreeNameKey = "torvane-download-no-free-name";
// Marks a download no click started, which save_downloads cancels: the gesture it had is taken.
constexpr const char* kRefusedKey = "torvane-download-refused";
// Marks a download whose failure was reported: WebKit sends "finished" after "failed" too.
constexpr const char* kFailedKey = "torvane-download-failed";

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
    g_object_set_data(G_OBJECT(download), kNoFreeNameKey, GINT_TO_POINTER(1));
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
    g_object_set_data(G_OBJECT(download), kRefusedKey, GINT_TO_POINTER(1));
    webkit_download_cancel(download);
    return;
  }
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

// The file a download went to, or the name it was offered under while it has none.
DownloadOutcome file_of(WebKitDownload* download) {
  DownloadOutcome outcome;
  if (const char* uri = webkit_download_get_destination(download)) {
    g_autofree char* path = g_filename_from_uri(uri, nullptr, nullptr);
    if (path) {
      outcome.path = path;
      outcome.name = std::filesystem::path(path).filename().string();
      return outcome;
    }
  }
  WebKitURIResponse* response = webkit_download_get_response(download);
  const char* suggested = response ? webkit_uri_response_get_suggested_filename(response) : nullptr;
  if (suggested) outcome.name = std::filesystem::path(suggested).filename().string();
  return outcome;
}

std::string failure_reason(WebKitDownload* download, const GError* error) {
  if (g_object_get_data(G_OBJECT(download), kNoFreeNameKey))
    return "No se guardó: no queda un nombre libre en la carpeta de descargas";
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION))
    return "No se pudo escribir el archivo en la carpeta de descargas";
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
    return "La descarga se canceló";
  return "La descarga se interrumpió antes de terminar";
}

constexpr const char* kNoGestureReason =
    "No se guardó: la descarga no la pidió un clic tuyo en la ventana";

// The handlers below run inside WebKit's signal emission: nothing may unwind out of them.
void report_safely(DownloadsService& service, const DownloadOutcome& outcome) {
  try {
    service.report(outcome);
  } catch (...) {
    std::fputs("torvane: the page was not told how a download ended\n", stderr);
  }
}

void on_download_failed(WebKitDownload* download, GError* error, gpointer service) {
  g_object_set_data(G_OBJECT(download), kFailedKey, GINT_TO_POINTER(1));
  DownloadOutcome outcome = file_of(download);
  outcome.reason = failure_reason(download, error);
  report_safely(*static_cast<DownloadsService*>(service), outcome);
}

void on_download_finished(WebKitDownload* download, gpointer service) {
  if (g_object_get_data(G_OBJECT(download), kFailedKey)) return;
  DownloadOutcome outcome = file_of(download);
  outcome.ok = true;
  report_safely(*static_cast<DownloadsService*>(service), outcome);
}

void on_download_reported(WebKitWebContext*, WebKitDownload* download, gpointer service) {
  // Refused by save_downloads's handler, which runs first: the page hears of it once, here, and
  // not of the cancel.
  if (g_object_get_data(G_OBJECT(download), kRefusedKey)) {
    report_safely(*static_cast<DownloadsService*>(service),
                  {.name = "", .path = "", .ok = false, .reason = kNoGestureReason});
    return;
  }
  g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), service);
  g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), service);
}

}  // namespace

bridge::Json outcome_message(const DownloadOutcome& outcome) {
  bridge::Json message = {{"name", outcome.name}, {"path", outcome.path}, {"ok", outcome.ok}};
  if (!outcome.ok) message["reason"] = outcome.reason;
  return message;
}

DownloadsService::DownloadsService(std::shared_ptr<const bridge::PageTarget> page)
    : page_(std::move(page)) {
  g_weak_ref_init(&context_, nullptr);
}

DownloadsService::~DownloadsService() {
  if (auto* context = static_cast<WebKitWebContext*>(g_weak_ref_get(&context_))) {
    g_signal_handler_disconnect(context, handler_);
    g_object_unref(context);
  }
  g_weak_ref_clear(&context_);
}

void DownloadsService::register_operations(bridge::CommandRegistry& registry) {
  registry.add_service_operation(
      "downloads", "watch", [this](const bridge::Json& args, bridge::Respond respond) {
        auto id = bridge::read_channel_arg(args, "downloads.watch", "channel");
        if (!id) return respond(bridge::failure(id.error()));
        channel_.emplace(page_, id.value());
        respond(bridge::success());
      });
}

void DownloadsService::watch(WebKitWebContext* context) {
  g_weak_ref_set(&context_, context);
  handler_ = g_signal_connect(context, "download-started", G_CALLBACK(on_download_reported), this);
}

void DownloadsService::report(const DownloadOutcome& outcome) {
  if (channel_) channel_->send(outcome_message(outcome));
}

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

// The updater's own HTTPS client for the release manifest and packages. It shares nothing with
// the document's proxy (no allow-list, no page headers): https only, its own time-outs, at most
// a few redirects, and every body read with a size cap since packages are held in memory.
#pragma once

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "glib/gobject_ptr.hpp"
#include "updater/failure.hpp"

namespace torvane::updater {

struct ReleaseResponse {
  unsigned status = 0;
  std::string body;  // only read for a success status
};

// One download event as the document receives it: {"event": …, "data": …}.
using DownloadEvents = std::function<void(const nlohmann::json& event)>;

class ReleaseClient {
 public:
  static constexpr int kMaxRedirects = 5;
  static constexpr unsigned kIoTimeoutSeconds = 30;
  static constexpr unsigned kManifestTimeoutMs = 30'000;
  static constexpr std::size_t kManifestMaxBytes = 1 << 20;
  static constexpr std::size_t kPackageMaxBytes = std::size_t{512} << 20;

  // `tls_database` null: the system's trust store.
  ReleaseClient(GTlsDatabase* tls_database, const std::string& user_agent);
  ReleaseClient(const ReleaseClient&) = delete;
  ReleaseClient& operator=(const ReleaseClient&) = delete;

  // Answers on the main loop; never after this client is gone.
  void fetch_manifest(const std::string& url,
                      std::function<void(glib::Result<ReleaseResponse, Failure>)> done);
  void download(const std::string& url, DownloadEvents events,
                std::function<void(glib::Result<std::string, Failure>)> done);

 private:
  glib::GObjectPtr<SoupSession> session_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane::updater

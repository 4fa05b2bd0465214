// The update engine behind the "updater" service: checks the release manifest, keeps each
// offered release under a resource id, and downloads, verifies and installs it on request.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "updater/install_target.hpp"
#include "updater/release_client.hpp"
#include "updater/release_manifest.hpp"
#include "updater/updater_settings.hpp"

namespace torvane::updater {

struct UpdaterEnvironment {
  RunningProgram program;
  InstallTarget target;
  GTlsDatabase* tls_database = nullptr;  // none: the system's trust store
  std::string trust_error;               // set: no release server can be trusted
  std::string pkexec = "/usr/bin/pkexec";
};

class Updater {
 public:
  Updater(UpdaterSettings settings, UpdaterEnvironment environment);

  using Checked = std::function<void(glib::Result<nlohmann::json, Failure>)>;
  using Installed = std::function<void(glib::Result<void, Failure>)>;

  // The update record ({rid, currentVersion, version, date?, body?, rawJson}) or null.
  void check(Checked done);
  // Resolves once the release under `rid` is verified and installed.
  void download_and_install(std::uint64_t rid, DownloadEvents events, Installed done);

 private:
  nlohmann::json keep_offer(ReleaseOffer offer);
  void verify_and_install(std::uint64_t rid, std::string package, Installed done);
  void install_system_package(std::uint64_t rid, std::filesystem::path package_dir, Installed done);

  UpdaterSettings settings_;
  UpdaterEnvironment environment_;
  ReleaseClient client_;
  std::map<std::uint64_t, ReleaseOffer> offers_;
  std::uint64_t next_rid_ = 1;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane::updater

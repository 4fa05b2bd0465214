// A private temporary folder that goes away, with everything in it, with this object; and the
// command-line tools the tests drive (openssl, minisign) run inside it.
#pragma once

#include <glib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace torvane::testing {

class ScratchDir {
 public:
  // `name_template` ends in "XXXXXX", as g_dir_make_tmp wants it. The path is empty when the
  // folder could not be made.
  explicit ScratchDir(const char* name_template) {
    if (g_autofree char* made = g_dir_make_tmp(name_template, nullptr)) path_ = made;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  // Runs `argv` (looked up in PATH) in this folder, its output discarded. False when it could
  // not start or did not exit with 0; `error` then names the tool and carries its error output.
  bool run(std::vector<std::string> argv, std::string& error) const {
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    g_autofree char* err_out = nullptr;
    gint status = 0;
    g_autoptr(GError) spawn_error = nullptr;
    if (g_spawn_sync(path_.c_str(), args.data(), nullptr,
                     static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL),
                     nullptr, nullptr, nullptr, &err_out, &status, &spawn_error) &&
        g_spawn_check_wait_status(status, nullptr))
      return true;
    error = argv[0] + (argv.size() > 1 ? " " + argv[1] : "") +
            " failed: " + (spawn_error ? spawn_error->message : (err_out ? err_out : ""));
    return false;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace torvane::testing

// The "mirror" service: a copy of the document's user data (workflows and settings) in files of
// the host's, so a local-storage database that WebKit drops (a full disk, a damaged file) can be
// restored from it at the next start.
//   mirror.write {key: one of kMirrorKeys, value: a JSON text of at most kMirrorValueMaxBytes,
//                 or null to forget the key}                                     → null
//   mirror.read  {}                                    → {entries: {key: value, ...}}
// One file per key under the mirror folder, each replaced atomically: a write that fails keeps
// the file as it was.
#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command_registry.hpp"

namespace torvane::services {

// The only names the page may use; each is also the file's name, so no path ever comes from it.
inline constexpr std::string_view kMirrorKeys[] = {
    "torvane-workflows",
    "torvane-has-seen-onboarding",
    "torvane-desktop-notifications",
    "torvane-vercel-team-id",
    "torvane-accounts",
};

// Far above a large set of workflows (200 nodes take about 150 KiB), far below what would fill
// a disk from a page that writes in a loop.
inline constexpr std::size_t kMirrorValueMaxBytes = 4 * 1024 * 1024;

bool is_mirror_key(std::string_view key);

// The step of an atomic replacement that failed, and the system's error number.
struct MirrorWriteError {
  enum class Step {
    create_folder,
    create_temporary,
    write,
    sync_file,
    rename,
    sync_folder,
    remove
  };
  Step step;
  int error_number;
};

// The text the page's promise rejects with.
std::string mirror_error_text(std::string_view key, const MirrorWriteError& error);

// Replaces `folder`/`key` with `value` (write a temporary file beside it, fsync it, rename it
// over, fsync the folder); nullopt on success. `key` must be a mirror key.
std::optional<MirrorWriteError> write_mirror_file(const std::filesystem::path& folder,
                                                  std::string_view key, std::string_view value);

// Removes `folder`/`key` (a missing file is no error) and fsyncs the folder.
std::optional<MirrorWriteError> remove_mirror_file(const std::filesystem::path& folder,
                                                   std::string_view key);

// Every mirror key with a readable file of at most the value cap; other files are left alone.
std::map<std::string, std::string> read_mirror_files(const std::filesystem::path& folder);

// $XDG_DATA_HOME/torvane/mirror
std::filesystem::path user_mirror_folder();

struct MirrorState;

class MirrorStore {
 public:
  MirrorStore();
  explicit MirrorStore(std::filesystem::path folder);
  ~MirrorStore();
  MirrorStore(const MirrorStore&) = delete;
  MirrorStore& operator=(const MirrorStore&) = delete;

  void register_operations(bridge::CommandRegistry& registry);

 private:
  std::shared_ptr<MirrorState> state_;
};

}  // namespace torvane::services

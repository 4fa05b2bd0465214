// Whether the web data in the profile can be trusted to WebKit this run. WebKit deletes a
// local-storage database it cannot open, so a start on a full disk or a read-only profile would
// lose every workflow and setting without a word; such a start keeps a copy aside first, or opens
// the web data in memory only, and the user is told that changes will not be saved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace torvane::app {

// Below this much free room, WebKit's databases may fail to write.
inline constexpr std::uintmax_t kProfileRoomNeeded = 8 * 1024 * 1024;

struct ProfileFacts {
  std::optional<std::string> write_error;  // why a small test write failed
  std::uintmax_t free_bytes = 0;
  std::uintmax_t storage_bytes = 0;  // what the local-storage folders hold
};

enum class ProfileUse {
  persistent,
  persistent_after_copy,  // a copy of the local storage is kept aside first
  in_memory,              // nothing on disk is touched
};

struct ProfileVerdict {
  ProfileUse use = ProfileUse::persistent;
  // Why changes may not be saved, for the user; empty for a sound profile.
  std::string trouble;
};

ProfileVerdict judge_profile(const ProfileFacts& facts);

// Looks at the profile folder `data_dir` (created when missing): a test write, fsynced and
// removed, the free room and the size of the local storage.
ProfileFacts probe_profile(const std::filesystem::path& data_dir);

// The folders under `data_dir` that hold the document's local storage.
inline constexpr const char* kStorageFolders[] = {"storage", "localstorage"};

// Copies each local-storage folder beside itself, named with `stamp`; on failure the partial
// copy (ours alone) goes and the reason is returned.
std::optional<std::string> keep_storage_copy(const std::filesystem::path& data_dir,
                                             const std::string& stamp);

struct ProfileDecision {
  ProfileUse use = ProfileUse::persistent;
  std::string message;  // for the user, once; empty when all is well
};

// Probes, judges and makes the copy where one is called for.
ProfileDecision guard_profile(const std::filesystem::path& data_dir);

}  // namespace torvane::app

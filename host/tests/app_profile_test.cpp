// What the host makes of the profile folder before WebKit opens its storage there: a sound one
// is used, a full or read-only one is never handed to WebKit without a copy kept aside.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/profile_guard.hpp"
#include "support/scratch_dir.hpp"

namespace torvane::app {
namespace {

namespace fs = std::filesystem;
constexpr std::uintmax_t MiB = 1024 * 1024;

TEST(ProfileGuard, JudgesTheFactsOfTheProfile) {
  struct Case {
    const char* name;
    ProfileFacts facts;
    ProfileUse use;
    const char* says;  // a piece of the trouble told; empty: none
  };
  const Case cases[] = {
      {"sound", {std::nullopt, 500 * MiB, 2 * MiB}, ProfileUse::persistent, ""},
      {"first run, sound", {std::nullopt, kProfileRoomNeeded, 0}, ProfileUse::persistent, ""},
      {"little room, copy fits",
       {std::nullopt, 4 * MiB, MiB},
       ProfileUse::persistent_after_copy,
       "libres"},
      {"little room, copy does not fit",
       {std::nullopt, 4 * MiB, 3 * MiB + 1},
       ProfileUse::in_memory,
       "libres"},
      {"little room, nothing stored", {std::nullopt, MiB, 0}, ProfileUse::in_memory, "libres"},
      {"read-only",
       {"Read-only file system", 500 * MiB, MiB},
       ProfileUse::in_memory,
       "Read-only file system"},
      {"no room at all", {"No space left on device", 0, MiB}, ProfileUse::in_memory, "No space"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProfileVerdict verdict = judge_profile(c.facts);
    EXPECT_EQ(verdict.use, c.use);
    if (*c.says == '\0') {
      EXPECT_EQ(verdict.trouble, "");
    } else {
      EXPECT_NE(verdict.trouble.find(c.says), std::string::npos) << verdict.trouble;
    }
  }
}

void write_file(const fs::path& file, std::size_t size) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << std::string(size, 'x');
}

std::size_t kept_copies(const fs::path& dir) {
  std::size_t copies = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    copies += entry.path().filename().string().starts_with("storage.kept-");
  return copies;
}

// Real folders, in a mount namespace of this test's own: a small tmpfs is a full disk, a
// read-only bind mount a profile that cannot be written (root writes past any mode bits).
TEST(ProfileGuard, ProbesRealFoldersAndKeepsTheStorageWhateverHappens) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "cannot make a private mount namespace here";
  const testing::ScratchDir scratch("torvane-profile-XXXXXX");
  const fs::path stored = "storage/salt/origin/LocalStorage/localstorage.sqlite3";

  struct Case {
    const char* name;
    const char* tmpfs_size;  // none: the scratch folder's own disk
    bool read_only;
    std::size_t stored_bytes;
    std::size_t filler_bytes;  // taken from the disk before the probe
    ProfileUse use;
  };
  const Case cases[] = {
      {"sound", nullptr, false, 64 * 1024, 0, ProfileUse::persistent},
      {"little room", "4m", false, 64 * 1024, 0, ProfileUse::persistent_after_copy},
      {"little room, storage too large to copy", "4m", false, 2 * MiB, 0, ProfileUse::in_memory},
      {"full", "256k", false, 64 * 1024, 192 * 1024, ProfileUse::in_memory},
      {"read-only", nullptr, true, 64 * 1024, 0, ProfileUse::in_memory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = scratch / c.name;
    fs::create_directories(dir);
    if (c.tmpfs_size) {
      const std::string options = std::string("size=") + c.tmpfs_size;
      ASSERT_EQ(mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()), 0) << g_strerror(errno);
    }
    write_file(dir / stored, c.stored_bytes);
    if (c.filler_bytes) write_file(dir / "filler", c.filler_bytes);
    if (c.read_only) {
      ASSERT_EQ(mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr), 0);
      ASSERT_EQ(mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0)
          << g_strerror(errno);
    }

    const ProfileDecision decision = guard_profile(dir);
    EXPECT_EQ(decision.use, c.use);
    EXPECT_EQ(decision.message.empty(), c.use == ProfileUse::persistent) << decision.message;
    EXPECT_EQ(fs::file_size(dir / stored), c.stored_bytes) << "the storage itself is untouched";
    EXPECT_FALSE(fs::exists(dir / ".torvane-write-test"));
    const std::size_t copies = kept_copies(dir);
    EXPECT_EQ(copies, c.use == ProfileUse::persistent_after_copy ? 1u : 0u);
    if (copies) {
      EXPECT_NE(decision.message.find(dir.string()), std::string::npos) << decision.message;
    }
    if (c.tmpfs_size || c.read_only) umount2(dir.c_str(), MNT_DETACH);
  }
}

}  // namespace
}  // namespace torvane::app

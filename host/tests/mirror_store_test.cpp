#include "services/mirror_store.hpp"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/scratch_dir.hpp"

namespace torvane::services {
namespace {

namespace fs = std::filesystem;
using bridge::Json;
using bridge::Reply;

std::string contents(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Names in `folder` other than the mirror's own files: a write must leave no temporary behind.
std::vector<std::string> strays(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!is_mirror_key(name)) found.push_back(name);
  }
  return found;
}

constexpr std::string_view kWorkflows = "torvane-workflows";

TEST(MirrorFiles, ReplacesRemovesAndReadsOnlyMirroredKeys) {
  const testing::ScratchDir scratch("torvane-mirror-XXXXXX");
  const fs::path folder = scratch / "data" / "torvane" / "mirror";  // made by the first write

  ASSERT_FALSE(write_mirror_file(folder, kWorkflows, R"({"v":1})"));
  ASSERT_FALSE(write_mirror_file(folder, kWorkflows, R"({"v":2})"));
  ASSERT_FALSE(write_mirror_file(folder, "torvane-vercel-team-id", R"("team_1")"));
  EXPECT_EQ(contents(folder / kWorkflows), R"({"v":2})");
  EXPECT_TRUE(strays(folder).empty());

  // What else lies in the folder is never read: another name, and a file past the cap.
  std::ofstream(folder / "notes") << "{}";
  std::ofstream(folder / "torvane-desktop-notifications")
      << std::string(kMirrorValueMaxBytes + 1, ' ');
  const auto entries = read_mirror_files(folder);
  EXPECT_EQ(entries,
            (std::map<std::string, std::string>{{"torvane-workflows", R"({"v":2})"},
                                                {"torvane-vercel-team-id", R"("team_1")"}}));

  ASSERT_FALSE(remove_mirror_file(folder, "torvane-vercel-team-id"));
  ASSERT_FALSE(remove_mirror_file(folder, "torvane-vercel-team-id")) << "already gone is no error";
  EXPECT_FALSE(fs::exists(folder / "torvane-vercel-team-id"));
  EXPECT_TRUE(read_mirror_files(scratch / "nowhere").empty());
}

// A file system of our own, in a mount namespace of this process's: a full one and a read-only
// one, as a user's disk may be. Needs root (or user namespaces); skipped without.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& at) : at_(at) {
    fs::create_directories(at);
    if (unshare(CLONE_NEWNS) != 0) return;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    mounted_ = mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool make_read_only() {
    return mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
  }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST(MirrorFiles, AFailedWriteKeepsTheOldFileAndTellsWhy) {
  const testing::ScratchDir scratch("torvane-mirror-XXXXXX");
  const fs::path folder = scratch / "disk";
  SmallDisk disk(folder);
  if (!disk.mounted()) GTEST_SKIP() << "no mount namespace for a small file system here";

  ASSERT_FALSE(write_mirror_file(folder, kWorkflows, R"({"v":1})"));
  // Larger than the whole file system: the write itself runs out of room.
  const std::string big = "\"" + std::string(128 * 1024, 'x') + "\"";
  const auto full = write_mirror_file(folder, kWorkflows, big);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->step, MirrorWriteError::Step::write);
  EXPECT_EQ(full->error_number, ENOSPC);
  EXPECT_EQ(contents(folder / kWorkflows), R"({"v":1})");
  EXPECT_TRUE(strays(folder).empty()) << "the partial temporary file is removed";
  const std::string text = mirror_error_text(kWorkflows, *full);
  EXPECT_NE(text.find(g_strerror(ENOSPC)), std::string::npos) << text;
  EXPECT_NE(text.find("la copia anterior se conserva"), std::string::npos) << text;

  ASSERT_TRUE(disk.make_read_only());
  const auto read_only = write_mirror_file(folder, kWorkflows, R"({"v":2})");
  ASSERT_TRUE(read_only);
  EXPECT_EQ(read_only->step, MirrorWriteError::Step::create_temporary);
  EXPECT_EQ(read_only->error_number, EROFS);
  const auto removal = remove_mirror_file(folder, kWorkflows);
  ASSERT_TRUE(removal);
  EXPECT_EQ(removal->step, MirrorWriteError::Step::remove);
  EXPECT_EQ(read_mirror_files(folder).at(std::string(kWorkflows)), R"({"v":1})");
}

class MirrorCommands : public ::testing::Test {
 protected:
  Reply call(const char* command, const Json& args) {
    std::optional<Reply> answer;
    registry_.dispatch({"mirror.write", "mirror.read"}, command, args,
                       [&](Reply outcome) { answer = std::move(outcome); });
    while (!answer) g_main_context_iteration(nullptr, TRUE);
    return *answer;
  }

  testing::ScratchDir scratch_{"torvane-mirror-XXXXXX"};
  bridge::CommandRegistry registry_;
  MirrorStore store_{scratch_ / "mirror"};
  void SetUp() override { store_.register_operations(registry_); }
};

TEST_F(MirrorCommands, WritesReadsAndForgetsAllowedKeys) {
  ASSERT_TRUE(
      call("mirror.write", {{"key", "torvane-workflows"}, {"value", R"({"state":{}})"}}).ok());
  ASSERT_TRUE(
      call("mirror.write", {{"key", "torvane-has-seen-onboarding"}, {"value", "true"}}).ok());
  ASSERT_TRUE(
      call("mirror.write", {{"key", "torvane-has-seen-onboarding"}, {"value", nullptr}}).ok());
  const Reply read = call("mirror.read", Json::object());
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value().json, (Json{{"entries", {{"torvane-workflows", R"({"state":{}})"}}}}));
}

TEST_F(MirrorCommands, RefusesWhatThePageMayNotWrite) {
  struct Case {
    const char* what;
    Json args;
    const char* error;
  };
  const Case cases[] = {
      {"a path",
       {{"key", "../../.bashrc"}, {"value", "1"}},
       "invalid args `key` for command `mirror.write`: not a mirrored key"},
      {"another key",
       {{"key", "torvane-node-history"}, {"value", "[]"}},
       "invalid args `key` for command `mirror.write`: not a mirrored key"},
      {"no key",
       {{"value", "1"}},
       "invalid args `key` for command `mirror.write`: command mirror.write missing required key "
       "key"},
      {"no value",
       {{"key", "torvane-workflows"}},
       "invalid args `value` for command `mirror.write`: command mirror.write missing required key "
       "value"},
      {"not a text",
       {{"key", "torvane-workflows"}, {"value", Json{{"state", 1}}}},
       "invalid args `value` for command `mirror.write`: expected a text or null"},
      {"not JSON",
       {{"key", "torvane-workflows"}, {"value", "{state"}},
       "invalid args `value` for command `mirror.write`: not a JSON text"},
      {"past the cap",
       {{"key", "torvane-workflows"},
        {"value", "\"" + std::string(kMirrorValueMaxBytes, 'x') + "\""}},
       "invalid args `value` for command `mirror.write`: larger than 4194304 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Reply answer = call("mirror.write", c.args);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), c.error);
  }
  EXPECT_FALSE(fs::exists(scratch_ / "mirror")) << "nothing was written";
}

}  // namespace
}  // namespace torvane::services

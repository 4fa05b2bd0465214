// The URL opener: its scope, and opening through the desktop's default handler, which the test
// replaces with a recorder in private XDG directories (run inside headless-session.sh).
#include "services/opener.hpp"

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bridge/command_registry.hpp"
#include "services/opener_scope.hpp"
#include "support/scratch_dir.hpp"

namespace torvane::services {
namespace {

using bridge::Json;
using bridge::Reply;

TEST(OpenerScope, AdmitsWebMailAndPhoneAddressesOnly) {
  struct Case {
    const char* url;
    bool admitted;
  };
  const Case cases[] = {
      {"http://example.org", true},
      {"https://vercel.com/docs?x=1#y", true},
      {"mailto:ops@example.com", true},
      {"tel:+34600000000", true},
      {"https://", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,x", false},
      {"ftp://example.org", false},
      {"torvane://localhost/", false},
      {"smb://server/share", false},
      {"HTTPS://example.org", false},
      {" https://example.org", false},
      {"httpx://example.org", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(opener_may_open(c.url), c.admitted);
  }
}

TEST(OpenerScope, RevealsOnlyItemsInsideTheFolder) {
  struct Case {
    const char* item;
    bool inside;
  };
  const Case cases[] = {
      {"/home/u/Downloads/report.json", true},
      {"/home/u/Downloads/sub/canvas.png", true},
      {"/home/u/Downloads", false},
      {"/home/u/Downloads-old/x", false},
      {"/home/u/Download", false},
      {"/home/u/.ssh/id_ed25519", false},
      {"/etc/shadow", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(lies_inside(c.item, "/home/u/Downloads"), c.inside);
  }
}

TEST(OpenerScope, LaunchRateAllowsABurstThenASteadyPace) {
  LaunchRate rate(3, 1000);
  struct Step {
    std::int64_t at;
    bool admitted;
  };
  const Step steps[] = {
      {0, true},     {0, true},     {10, true},     {20, false},   {999, false},
      {1000, true},  {1001, false}, {2000, true},   {2500, false}, {10000, true},
      {10000, true}, {10000, true}, {10000, false}, {11000, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.at);
    EXPECT_EQ(rate.admit(step.at), step.admitted);
  }
}

class OpenerWithRecorder : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    const char* data = g_getenv("XDG_DATA_HOME");
    const char* config = g_getenv("XDG_CONFIG_HOME");
    if (!runtime || !data || !config || !g_getenv("TORVANE_IN_SESSION")) {
      GTEST_SKIP() << "needs the private session of headless-session.sh";
    }
    // Each test reads only what it started itself.
    record_file_ = std::string(runtime) + "/opened-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string recorder = std::string(runtime) + "/record";
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " << record_file_ << "\n";
    g_chmod(recorder.c_str(), 0755);
    const std::string apps = std::string(data) + "/applications";
    g_mkdir_with_parents(apps.c_str(), 0700);
    std::ofstream(apps + "/recorder.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << recorder
        << " %u\nMimeType=x-scheme-handler/https;inode/directory;\n";
    g_mkdir_with_parents(config, 0700);
    std::ofstream(std::string(config) + "/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=recorder.desktop\n"
           "inode/directory=recorder.desktop\n";
    opener_.register_operations(registry_);
  }

  Reply call(const char* command, const Json& args) {
    std::optional<Reply> answer;
    registry_.dispatch({"opener.open_url", "opener.reveal_item_in_dir"}, command, args,
                       [&](Reply outcome) { answer = std::move(outcome); });
    while (!answer) g_main_context_iteration(nullptr, TRUE);
    return *answer;
  }
  Reply open(const Json& args) { return call("opener.open_url", args); }
  Reply reveal(const std::string& path) {
    return call("opener.reveal_item_in_dir", {{"path", path}});
  }

  // The first `count` addresses the recorder was started with, once it has seen as many.
  std::vector<std::string> recorded(std::size_t count = 1) {
    std::vector<std::string> lines;
    for (int i = 0; i < 250 && lines.size() < count; ++i) {
      lines.clear();
      std::ifstream in(record_file_);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() < count) g_usleep(20000);
    }
    return lines;
  }

  const testing::ScratchDir downloads_{"torvane-opener-XXXXXX"};
  std::int64_t now_us_ = 0;
  bridge::CommandRegistry registry_;
  Opener opener_{downloads_.path(), [this] { return now_us_; }};
  std::string record_file_;
};

TEST_F(OpenerWithRecorder, HandsAdmittedAddressesToTheDefaultHandler) {
  // Refused addresses never reach the desktop.
  Reply refused = open({{"url", "file:///etc/passwd"}});
  EXPECT_EQ(refused.error(), "Not allowed to open url file:///etc/passwd");
  Reply missing = open(Json::object());
  EXPECT_EQ(missing.error(),
            "invalid args `url` for command `opener.open_url`: command opener.open_url missing "
            "required key url");

  Reply other_program = open({{"url", "https://vercel.com"}, {"with", "sh"}});
  EXPECT_EQ(other_program.error(),
            "invalid args `with` for command `opener.open_url`: unknown program sh");

  Reply opened = open({{"url", "https://vercel.com/docs?a=1&b=$(id)"}});
  EXPECT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(recorded(), std::vector<std::string>{"https://vercel.com/docs?a=1&b=$(id)"});
}

// A page calling in a loop starts a burst of browsers, not one per call; refused addresses do
// not use up the burst, and the pace comes back with time.
TEST_F(OpenerWithRecorder, OpensAtABoundedRate) {
  EXPECT_FALSE(open({{"url", "file:///etc/passwd"}}).ok());
  for (int i = 0; i < kLaunchBurst; ++i) {
    Reply opened = open({{"url", "https://vercel.com/" + std::to_string(i)}});
    EXPECT_TRUE(opened.ok()) << opened.error();
  }
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(open({{"url", "https://vercel.com/more"}}).error(), kTooManyLaunches);
  }
  EXPECT_EQ(reveal((downloads_ / "x").string()).error(),
            not_allowed_to_reveal_text((downloads_ / "x").string()));
  now_us_ += kLaunchIntervalUs;
  EXPECT_TRUE(open({{"url", "https://vercel.com/later"}}).ok());
  EXPECT_EQ(open({{"url", "https://vercel.com/more"}}).error(), kTooManyLaunches);

  const std::vector<std::string> lines = recorded(kLaunchBurst + 1);
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(kLaunchBurst + 1));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "https://vercel.com/more"), 0);
}

// Only an existing item of the download folder is revealed; for anything else the answer is
// the same, so it does not tell whether a path exists.
TEST_F(OpenerWithRecorder, RevealsOnlyItemsOfTheDownloadFolder) {
  namespace fs = std::filesystem;
  const testing::ScratchDir elsewhere("torvane-elsewhere-XXXXXX");
  std::ofstream(elsewhere / "secret") << "x";
  std::ofstream(downloads_ / "report.json") << "{}";
  fs::create_symlink(elsewhere / "secret", downloads_ / "link-out");
  fs::create_directory_symlink(elsewhere.path(), downloads_ / "dir-out");

  for (const std::string& path : {
           std::string("/etc/shadow"),
           std::string("/etc/no-such-file"),
           (elsewhere / "secret").string(),
           (downloads_ / "missing.json").string(),
           (downloads_ / ".." / fs::path(elsewhere.path()).filename() / "secret").string(),
           (downloads_ / "link-out").string(),
           (downloads_ / "dir-out" / "secret").string(),
           downloads_.path().string(),
           std::string("report.json"),
       }) {
    SCOPED_TRACE(path);
    EXPECT_EQ(reveal(path).error(), not_allowed_to_reveal_text(path));
  }

  Reply revealed = reveal((downloads_ / "report.json").string());
  ASSERT_TRUE(revealed.ok()) << revealed.error();
  // The file manager gets the folder (as a local path: the launcher is given %u).
  EXPECT_EQ(recorded(), std::vector<std::string>{fs::canonical(downloads_.path()).string()});
}

}  // namespace
}  // namespace torvane::services

// The URL opener: its scope, and opening through the desktop's default handler, which the test
// replaces with a recorder in private XDG directories (run inside headless-session.sh).
#include "services/opener.hpp"

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "bridge/command_registry.hpp"
#include "services/opener_scope.hpp"

namespace torvane::services {
namespace {

using bridge::Json;
using bridge::Outcome;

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

// Makes a small shell script the desktop's https handler. An opened address goes from the command
// through the desktop to the script, which appends it to a file that recorded() reads.
class OpenerWithRecorder : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    const char* data = g_getenv("XDG_DATA_HOME");
    const char* config = g_getenv("XDG_CONFIG_HOME");
    // SetUp writes a mimeapps.list, which in a normal session would overwrite the user's own
    // defaults. Skipping here also keeps the test body from running.
    if (!runtime || !data || !config || !g_getenv("TORVANE_IN_SESSION")) {
      GTEST_SKIP() << "needs the private session of headless-session.sh";
    }
    record_file_ = std::string(runtime) + "/opened";
    const std::string recorder = std::string(runtime) + "/record";
    // The script prints its quoted argument through %s, so the address is recorded as it came,
    // without expansion. The temporary stream closes at the end of the statement, so the script is
    // complete before it can run.
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " << record_file_ << "\n";
    g_chmod(recorder.c_str(), 0755);
    const std::string apps = std::string(data) + "/applications";
    g_mkdir_with_parents(apps.c_str(), 0700);
    // %u stands for a single address, and the MimeType entry declares the program able to open
    // https.
    std::ofstream(apps + "/recorder.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << recorder
        << " %u\nMimeType=x-scheme-handler/https;\n";
    g_mkdir_with_parents(config, 0700);
    std::ofstream(std::string(config) + "/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=recorder.desktop\n";
    opener_.register_operations(registry_);
  }

  Outcome open(const Json& args) {
    std::optional<Outcome> answer;
    registry_.dispatch({"opener.open_url"}, "opener.open_url", args,
                       [&](Outcome outcome) { answer = std::move(outcome); });
    while (!answer) g_main_context_iteration(nullptr, TRUE);
    return *answer;
  }

  // The handler is a separate process and may write after the command has answered, so the file is
  // polled for up to 200 × 20 ms, about 4 seconds. Only the first line is returned, or an empty
  // string if none came.
  std::string recorded() {
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(record_file_);
      std::string line;
      if (std::getline(in, line)) return line;
      g_usleep(20000);
    }
    return "";
  }

  bridge::CommandRegistry registry_;
  Opener opener_;
  std::string record_file_;
};

TEST_F(OpenerWithRecorder, HandsAdmittedAddressesToTheDefaultHandler) {
  // Refused addresses never reach the desktop.
  Outcome refused = open({{"url", "file:///etc/passwd"}});
  EXPECT_EQ(refused.error(), "Not allowed to open url file:///etc/passwd");
  Outcome missing = open(Json::object());
  EXPECT_EQ(missing.error(),
            "invalid args `url` for command `opener.open_url`: command opener.open_url missing "
            "required key url");

  // Had this https address reached the recorder, it would be the first line in the file and the
  // last check would fail.
  Outcome other_program = open({{"url", "https://vercel.com"}, {"with", "sh"}});
  EXPECT_EQ(other_program.error(),
            "invalid args `with` for command `opener.open_url`: unknown program sh");

  // The & and $(id) would mean something to a shell, so finding them unchanged shows that none
  // interpreted the address on the way.
  Outcome opened = open({{"url", "https://vercel.com/docs?a=1&b=$(id)"}});
  EXPECT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(recorded(), "https://vercel.com/docs?a=1&b=$(id)");
}

}  // namespace
}  // namespace torvane::services

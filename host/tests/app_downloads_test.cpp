#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/downloads.hpp"
#include "support/scratch_dir.hpp"

namespace torvane::app {
namespace {

namespace fs = std::filesystem;

TEST(Downloads, KeepsNamesInsideTheFolderAndNeverOverwrites) {
  const testing::ScratchDir scratch("torvane-downloads-XXXXXX");
  const fs::path& folder = scratch.path();
  std::ofstream(folder / "workflow-1.json") << "{}";
  std::ofstream(folder / "workflow-1 (1).json") << "{}";

  struct Case {
    const char* suggested;
    const char* saved_as;
  };
  const Case cases[] = {
      {"workflow-2-report.json", "workflow-2-report.json"},
      {"workflow-1.json", "workflow-1 (2).json"},
      {"../../etc/passwd", "passwd"},
      {"/etc/cron.d/job", "job"},
      {"", "download"},
      {"..", "download"},
      {"canvas.png", "canvas.png"},
      {"evil.desktop", "evil.desktop.txt"},
      {"../Evil.DESKTOP", "Evil.DESKTOP.txt"},
      {".desktop", ".desktop.txt"},
      {"tool.AppImage", "tool.AppImage.txt"},
      {"install.sh", "install.sh.txt"},
      {"app.flatpakref", "app.flatpakref.txt"},
      {"setup.exe", "setup.exe.txt"},
      {"notes.desktop.json", "notes.desktop.json"},
      {"desktop", "desktop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suggested);
    EXPECT_EQ(download_destination(folder, c.suggested), folder / c.saved_as);
  }
}

// Names longer than a file name may be are cut (never inside a UTF-8 sequence), keep their
// extension and still get their " (n)" when taken; looking them up never throws.
TEST(Downloads, CutsLongNamesToWhatTheFileSystemTakes) {
  const testing::ScratchDir scratch("torvane-downloads-XXXXXX");
  const fs::path& folder = scratch.path();
  std::string accented;
  // Each é is two bytes in UTF-8. Keeping ".png" within 255 bytes leaves 251, an odd offset that
  // would split a character.
  for (int i = 0; i < 300; ++i) accented += "é";
  for (const std::string& suggested : {std::string(300, 'a') + ".json", accented + ".png",
                                       std::string(300, 'b'), "report." + std::string(300, 'c')}) {
    SCOPED_TRACE(suggested.substr(0, 8));
    fs::path first;
    ASSERT_NO_THROW(first = download_destination(folder, suggested));
    const std::string name = first.filename().string();
    EXPECT_LE(name.size(), 255u);
    EXPECT_TRUE(g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr));
    EXPECT_EQ(name.substr(0, 1), suggested.substr(0, 1));
    if (suggested.ends_with(".json")) {
      EXPECT_TRUE(name.ends_with(".json"));
    }

    // Creating the file makes the name taken, so the second lookup needs " (1)" and must fit it
    // into the same 255 bytes.
    std::ofstream(first) << "{}";
    ASSERT_TRUE(fs::exists(first)) << "the cut name can be created";
    const std::string second = download_destination(folder, suggested).filename().string();
    EXPECT_LE(second.size(), 255u);
    EXPECT_NE(second.find(" (1)"), std::string::npos) << second;
  }
}

}  // namespace
}  // namespace torvane::app

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/downloads.hpp"

namespace torvane::app {
namespace {

namespace fs = std::filesystem;

TEST(Downloads, KeepsNamesInsideTheFolderAndNeverOverwrites) {
  g_autofree char* made = g_dir_make_tmp("torvane-downloads-XXXXXX", nullptr);
  const fs::path folder(made);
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suggested);
    EXPECT_EQ(download_destination(folder, c.suggested), folder / c.saved_as);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace torvane::app

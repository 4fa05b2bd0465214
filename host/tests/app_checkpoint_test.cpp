// The local storage's write-ahead logs, checkpointed before WebKit opens them: a log a run left
// behind is folded in and truncated, one whose database another connection holds a snapshot of
// (as WebKit does while it runs) stays as it is.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/profile_guard.hpp"
#include "support/scratch_dir.hpp"

namespace torvane::app {
namespace {

namespace fs = std::filesystem;

sqlite3* open_database(const fs::path& file) {
  sqlite3* connection = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &connection), SQLITE_OK);
  return connection;
}

void run(sqlite3* connection, const std::string& sql) {
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
}

// Rows written in WAL mode with no checkpoint of SQLite's own, as WebKit's items are.
void write_items(sqlite3* connection, int rows) {
  run(connection,
      "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
      "CREATE TABLE IF NOT EXISTS ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB)");
  for (int i = 0; i < rows; ++i)
    run(connection, "INSERT INTO ItemTable VALUES ('k" + std::to_string(i) + "', zeroblob(4000))");
}

int count_items(const fs::path& file) {
  sqlite3* connection = open_database(file);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(connection, "SELECT count(*) FROM ItemTable", -1, &statement, nullptr);
  const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
  sqlite3_finalize(statement);
  sqlite3_close(connection);
  return count;
}

std::uintmax_t log_size(const fs::path& database) {
  std::error_code error;
  const auto size = fs::file_size(database.string() + "-wal", error);
  return error ? 0 : size;
}

// A run that ends without closing its database, as a killed or crashed one does.
void write_and_die(const fs::path& database, int rows) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    write_items(open_database(database), rows);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
}

TEST(LocalStorageCheckpoint, FoldsInALogARunLeftBehind) {
  const testing::ScratchDir scratch("torvane-checkpoint-XXXXXX");
  const fs::path database = scratch / "localstorage" / "torvane_localhost_0.localstorage";
  fs::create_directories(database.parent_path());
  write_and_die(database, 200);
  const auto before = log_size(database);
  ASSERT_GT(before, 800'000u);
  std::ofstream(scratch / "localstorage" / "other.sqlite-wal") << "not ours";

  const auto outcomes = checkpoint_local_storage(scratch.path());
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].database, database);
  EXPECT_EQ(outcomes[0].log_bytes_before, before);
  EXPECT_FALSE(outcomes[0].error) << *outcomes[0].error;
  EXPECT_EQ(log_size(database), 0u);
  EXPECT_EQ(count_items(database), 200);
  EXPECT_TRUE(checkpoint_local_storage(scratch.path()).empty()) << "an empty log is left alone";
}

TEST(LocalStorageCheckpoint, LeavesADatabaseWhoseSnapshotSomeoneHolds) {
  const testing::ScratchDir scratch("torvane-checkpoint-XXXXXX");
  const fs::path database = scratch / "localstorage" / "torvane_localhost_0.localstorage";
  fs::create_directories(database.parent_path());
  sqlite3* writer = open_database(database);
  write_items(writer, 10);
  sqlite3* reader = open_database(database);
  run(reader, "BEGIN; SELECT count(*) FROM ItemTable");  // its snapshot pins the log
  write_items(writer, 50);
  const auto before = log_size(database);

  const auto outcomes = checkpoint_local_storage(scratch.path());
  ASSERT_EQ(outcomes.size(), 1u);
  ASSERT_TRUE(outcomes[0].error);
  EXPECT_EQ(log_size(database), before);

  run(reader, "COMMIT");
  sqlite3_close(reader);
  sqlite3_close(writer);
  EXPECT_EQ(count_items(database), 50);
}

}  // namespace
}  // namespace torvane::app

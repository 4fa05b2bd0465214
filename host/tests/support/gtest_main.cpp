// The test binaries' main: GoogleTest's, with two rules of our own.
//
// A CRITICAL or WARNING that GLib, GIO, libsoup, GTK or WebKit logs fails the test that was
// running (or the run, outside any test). Those messages mark a caller's mistake that the
// library then papers over, often by never finishing the operation: left to scroll by, they
// hid a proxied request that never settled. The failure names the message and the test; the
// run goes on, where an abort would hide both.
//
// In CI (CI=true) a run whose tests were all skipped fails. A binary that needs a display or a
// private bus skips when started without one; counted as passed, a broken test session would go
// unnoticed.
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "support/glib_log.hpp"

namespace torvane::testing {
namespace {

std::mutex expected_mutex;
std::vector<ExpectedLog*> expected_logs;  // the scopes alive, innermost last

std::string field_text(const GLogField* fields, gsize count, const char* key) {
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, key) != 0 || !fields[i].value) continue;
    const char* value = static_cast<const char*>(fields[i].value);
    return fields[i].length < 0 ? std::string(value)
                                : std::string(value, static_cast<std::size_t>(fields[i].length));
  }
  return {};
}

bool is_expected(const std::string& message) {
  std::lock_guard lock(expected_mutex);
  return std::any_of(expected_logs.rbegin(), expected_logs.rend(),
                     [&](ExpectedLog* scope) { return scope->claims(message.c_str()); });
}

GLogWriterOutput write_log(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
    const std::string message = field_text(fields, count, "MESSAGE");
    if (is_expected(message)) return G_LOG_WRITER_HANDLED;
    const std::string domain = field_text(fields, count, "GLIB_DOMAIN");
    ADD_FAILURE() << ((level & G_LOG_LEVEL_CRITICAL) ? "CRITICAL" : "WARNING") << " from "
                  << (domain.empty() ? "(no domain)" : domain) << ": " << message;
  }
  return g_log_writer_default(level, fields, count, nullptr);
}

}  // namespace

ExpectedLog::ExpectedLog(std::string pattern) : pattern_(std::move(pattern)) {
  std::lock_guard lock(expected_mutex);
  expected_logs.push_back(this);
}

ExpectedLog::~ExpectedLog() {
  {
    std::lock_guard lock(expected_mutex);
    expected_logs.erase(std::find(expected_logs.begin(), expected_logs.end(), this));
  }
  EXPECT_GT(seen_, 0) << "no message matching \"" << pattern_ << "\" was logged";
}

bool ExpectedLog::claims(const char* message) {
  if (!g_pattern_match_simple(pattern_.c_str(), message)) return false;
  ++seen_;
  return true;
}

}  // namespace torvane::testing

int main(int argc, char** argv) {
  g_log_set_writer_func(torvane::testing::write_log, nullptr, nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const auto& run = *::testing::UnitTest::GetInstance();
  const char* ci = std::getenv("CI");
  if (status == 0 && ci && std::strcmp(ci, "true") == 0 && run.test_to_run_count() > 0 &&
      run.skipped_test_count() == run.test_to_run_count()) {
    std::fprintf(stderr, "every test was skipped, which CI counts as a failure\n");
    return 1;
  }
  return status;
}

// Every test binary fails a test during which GLib (or GIO, libsoup, GTK, WebKit) logs a
// CRITICAL or a WARNING (see gtest_main.cpp). A test that provokes one on purpose says so here.
#pragma once

#include <string>

namespace torvane::testing {

// While alive, WARNING and CRITICAL messages whose text matches `pattern` (a glob, as
// g_pattern_match_simple reads it) are expected: they fail nothing and are not printed. The
// scope fails its test when no such message came.
class ExpectedLog {
 public:
  explicit ExpectedLog(std::string pattern);
  ~ExpectedLog();
  ExpectedLog(const ExpectedLog&) = delete;
  ExpectedLog& operator=(const ExpectedLog&) = delete;

  // True when `message` is one this scope expects; counts it.
  bool claims(const char* message);

 private:
  std::string pattern_;
  int seen_ = 0;
};

}  // namespace torvane::testing

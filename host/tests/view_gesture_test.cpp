#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bridge/view_policy.hpp"

namespace torvane::bridge {
namespace {

TEST(DownloadGestures, ANavigationCountsAsTheUsersByWebKitsFlagOrARecentInput) {
  constexpr std::int64_t now = 100'000'000;
  struct Case {
    const char* what;
    bool navigation_gesture;
    std::optional<std::int64_t> last_input_us;
    bool counts;
  };
  const Case cases[] = {
      {"a click's own navigation", true, std::nullopt, true},
      {"a script in a window never touched", false, std::nullopt, false},
      {"a picture offered once drawn, after a click", false, now - 2'000'000, true},
      {"at the end of the grace", false, now - kInputGraceUs, true},
      {"past the grace", false, now - kInputGraceUs - 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(counts_as_gesture(c.navigation_gesture, c.last_input_us, now), c.counts);
  }
}

// One decision lets one download through, matched by its address; the newest decision for an
// address wins; a download no decision is known for is nobody's gesture.
TEST(DownloadGestures, EachDecisionAnswersForOneDownloadOfItsAddress) {
  GestureLedger ledger;
  ledger.note("blob:torvane://localhost/a", true);
  ledger.note("blob:torvane://localhost/b", false);
  ledger.note("torvane://localhost/report", false);
  ledger.note("torvane://localhost/report", true);

  EXPECT_FALSE(ledger.take("blob:torvane://localhost/b"));
  EXPECT_TRUE(ledger.take("blob:torvane://localhost/a"));
  EXPECT_FALSE(ledger.take("blob:torvane://localhost/a")) << "taken once";
  EXPECT_TRUE(ledger.take("torvane://localhost/report"));
  EXPECT_FALSE(ledger.take("torvane://localhost/report"));
  EXPECT_FALSE(ledger.take("blob:torvane://localhost/never-decided"));
}

TEST(DownloadGestures, KeepsOnlyTheNewestDecisions) {
  GestureLedger ledger;
  ledger.note("blob:torvane://localhost/first", true);
  for (std::size_t i = 0; i < GestureLedger::kKept; ++i)
    ledger.note("torvane://localhost/page-" + std::to_string(i), false);
  EXPECT_FALSE(ledger.take("blob:torvane://localhost/first")) << "forgotten, so refused";
  ledger.note("blob:torvane://localhost/last", true);
  EXPECT_TRUE(ledger.take("blob:torvane://localhost/last"));
}

}  // namespace
}  // namespace torvane::bridge

// The history's store against a real SQLite file: what a bucket keeps, the percentiles its
// histogram gives over any span, what retention drops, and a damaged file moved aside.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "history/histogram.hpp"
#include "history/history_db.hpp"
#include "support/scratch_dir.hpp"

namespace torvane::history {
namespace {

constexpr std::int64_t kNow = 1'750'000'000'000;  // a fixed "now", on no bucket edge
const NodeRef kApi{"wf", "api"};

std::unique_ptr<HistoryDb> open_db(const std::filesystem::path& file,
                                   std::optional<OpenNotice>* notice = nullptr) {
  std::optional<OpenNotice> found;
  auto db = HistoryDb::open(file, kNow, found);
  EXPECT_TRUE(db.ok()) << (db ? "" : db.error());
  if (notice) *notice = found;
  return db ? std::move(db).value() : nullptr;
}

CheckResult check(std::int64_t at, bool ok, std::optional<double> latency = std::nullopt) {
  return {kApi, at, ok, latency, false};
}

TEST(LatencyHistogram, BinsAndPercentilesFromTheirEdges) {
  struct Case {
    std::vector<double> latencies;
    std::optional<std::int64_t> p50, p95;
  };
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt},
      {{0.2}, 2, 2},      // under 1 ms: the first bin, [1, 1.41)
      {{100}, 128, 128},  // [90.5, 128): reported as its upper edge
      {{10, 10, 10, 10, 1000}, 12, 1024},
      {{50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 900}, 64, 64},
      {{1e9}, 65536, 65536},  // past the last edge: the last bin
  };
  for (const auto& c : cases) {
    LatencyHistogram histogram;
    for (double ms : c.latencies) histogram.add(ms);
    EXPECT_EQ(histogram.quantile(0.5), c.p50) << ::testing::PrintToString(c.latencies);
    EXPECT_EQ(histogram.quantile(0.95), c.p95) << ::testing::PrintToString(c.latencies);
    EXPECT_EQ(LatencyHistogram::decode(histogram.encode()), histogram);
  }
  // A damaged blob reads as no latencies, not as a failure.
  EXPECT_EQ(LatencyHistogram::decode("\x40\x05\xff"), LatencyHistogram{});
}

TEST(HistoryStore, MergedBucketsGiveTheSamePercentilesAsOneBatch) {
  auto split = open_db(":memory:");
  auto whole = open_db(":memory:");
  const std::int64_t hour = kNow / kHourMs * kHourMs;
  std::vector<CheckResult> all;
  for (int i = 0; i < 120; ++i)
    all.push_back(check(hour + i * 30'000, i % 10 != 0, i < 100 ? 40.0 : 800.0));
  ASSERT_TRUE(whole->append(all).ok());
  for (const auto& result : all) ASSERT_TRUE(split->append({result}).ok());

  for (Step step : {Step::minute, Step::hour, Step::day}) {
    const SeriesQuery query{kApi, hour - kDayMs, hour + kDayMs, step};
    auto a = split->series(query);
    auto b = whole->series(query);
    ASSERT_TRUE(a.ok() && b.ok()) << (a ? "" : a.error()) << (b ? "" : b.error());
    ASSERT_EQ(a->size(), b->size());
    std::uint64_t count = 0, failures = 0;
    for (std::size_t i = 0; i < a->size(); ++i) {
      EXPECT_EQ(a.value()[i].at, b.value()[i].at);
      EXPECT_EQ(a.value()[i].p95, b.value()[i].p95);
      count += a.value()[i].count;
      failures += a.value()[i].failures;
    }
    EXPECT_EQ(count, 120u);
    EXPECT_EQ(failures, 12u);
  }
  auto minutes = whole->series({kApi, hour, hour + kHourMs, Step::minute});
  EXPECT_EQ(minutes->size(), 60u);
  EXPECT_EQ(minutes->front().count, 2u);
  auto hours = whole->series({kApi, hour, hour + kHourMs, Step::hour});
  ASSERT_EQ(hours->size(), 1u);
  EXPECT_EQ(hours->front().at, hour);
  EXPECT_EQ(hours->front().p50, 46);    // 40 ms lies in [32, 45.3)
  EXPECT_EQ(hours->front().p95, 1024);  // 800 ms lies in [724, 1024)
}

TEST(HistoryStore, UptimeSpansCountUpAndDownButNotUnknown) {
  auto db = open_db(":memory:");
  std::vector<CheckResult> results = {
      check(kNow - 1'000, true, 20),          check(kNow - 2 * kHourMs, false),
      check(kNow - 3 * kDayMs, true, 20),     check(kNow - 80 * kDayMs, false),
      check(kNow - 200 * kDayMs, true, 5000),
  };
  results.push_back({kApi, kNow - 5'000, false, std::nullopt, true});  // offline: no verdict
  ASSERT_TRUE(db->append(results).ok());
  auto spans = db->uptime(kApi, {"24h", "7d", "30d", "90d", "365d"}, kNow);
  ASSERT_TRUE(spans.ok());
  struct Expected {
    std::uint64_t count;
    double uptime;
  };
  const Expected expected[] = {{2, 50}, {3, 100.0 * 2 / 3}, {3, 100.0 * 2 / 3}, {4, 50}, {5, 60}};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(spans.value()[i].span);
    EXPECT_EQ(spans.value()[i].count, expected[i].count);
    EXPECT_DOUBLE_EQ(*spans.value()[i].uptime, expected[i].uptime);
  }
  EXPECT_EQ(spans.value()[4].p95, 5793);
  auto none = db->uptime({"wf", "never-checked"}, {"24h"}, kNow);
  EXPECT_EQ(none->front().count, 0u);
  EXPECT_FALSE(none->front().uptime.has_value());
}

TEST(HistoryStore, RetentionKeepsAWeekOfMinutesAnd400DaysOfHours) {
  auto db = open_db(":memory:");
  ASSERT_TRUE(db->append({check(kNow - 8 * kDayMs, true, 10), check(kNow - 6 * kDayMs, true, 10),
                          check(kNow - 401 * kDayMs, true, 10)})
                  .ok());
  ASSERT_TRUE(db->prune(kNow).ok());
  auto minutes = db->series({kApi, kNow - 10 * kDayMs, kNow, Step::minute});
  ASSERT_EQ(minutes->size(), 1u);
  EXPECT_EQ(minutes->front().at / kMinuteMs, (kNow - 6 * kDayMs) / kMinuteMs);
  auto hours = db->series({kApi, kNow - 402 * kDayMs, kNow, Step::day});
  std::uint64_t count = 0;
  for (const auto& bucket : hours.value()) count += bucket.count;
  EXPECT_EQ(count, 2u);  // the 401-day-old hour is gone
}

TEST(HistoryStore, FormerLocalBucketsKeepTheirWidthAndFigures) {
  auto db = open_db(":memory:");
  const std::int64_t hour = kNow / kHourMs * kHourMs - kHourMs;
  ASSERT_TRUE(db->import({{kApi, hour, 5 * kMinuteMs, 12, 2, 30, 90},
                          {kApi, hour - 24 * kHourMs, kHourMs, 120, 0, 30, 90}})
                  .ok());
  auto minutes = db->series({kApi, hour, hour + kHourMs, Step::minute});
  ASSERT_EQ(minutes->size(), 1u);
  EXPECT_EQ(minutes->front().count, 12u);
  EXPECT_EQ(minutes->front().failures, 2u);
  EXPECT_EQ(minutes->front().p50, 32);
  auto hours = db->series({kApi, hour - kDayMs, hour, Step::hour});
  ASSERT_EQ(hours->size(), 1u);
  EXPECT_EQ(hours->front().p95, 91);
}

TEST(HistoryStore, ADamagedFileIsMovedAsideAndAFreshOneStarts) {
  struct Case {
    const char* label;
    bool keep_header;  // a real database whose pages were overwritten, or not one at all
  };
  for (const Case c : {Case{"not a database", false}, Case{"damaged pages", true}}) {
    SCOPED_TRACE(c.label);
    torvane::testing::ScratchDir folder{"history-damaged-XXXXXX"};
    const auto file = folder / "history.sqlite3";
    {
      auto db = open_db(file);
      std::vector<CheckResult> many;
      for (int i = 0; i < 3000; ++i) many.push_back({{"wf", "n" + std::to_string(i)}, kNow, true});
      ASSERT_TRUE(db->append(many).ok());
    }  // closing folds the log into the file
    {
      std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
      bytes.seekp(c.keep_header ? 4096 * 2 : 0);
      const std::string garbage(c.keep_header ? 4096 * 3 : 200, '\x5a');
      bytes.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    std::optional<OpenNotice> notice;
    auto db = open_db(file, &notice);
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->moved_to.filename().string(), "history.sqlite3.damaged-20250615T150640Z");
    EXPECT_TRUE(std::filesystem::exists(notice->moved_to));
    ASSERT_TRUE(db->append({check(kNow, true, 5)}).ok());
    EXPECT_EQ(db->uptime(kApi, {"24h"}, kNow)->front().count, 1u);
  }
}

TEST(HistoryStore, ASoundFileIsKeptAcrossOpenings) {
  torvane::testing::ScratchDir folder{"history-sound-XXXXXX"};
  const auto file = folder / "history.sqlite3";
  ASSERT_TRUE(open_db(file)->append({check(kNow - 80 * kDayMs, true, 5)}).ok());
  std::optional<OpenNotice> notice;
  auto db = open_db(file, &notice);
  EXPECT_FALSE(notice.has_value());
  EXPECT_EQ(db->uptime(kApi, {"90d"}, kNow)->front().count, 1u);
}

TEST(HistoryStore, AnOutageOfOneRootIsOneIncident) {
  auto db = open_db(":memory:");
  auto first = db->open_incident({"node:wf:db", {"node:wf:db"}, "HTTP 503", kNow - 600'000});
  auto again = db->open_incident({"node:wf:db", {"node:wf:api", "node:wf:db"}, "x", kNow});
  ASSERT_TRUE(first.ok() && again.ok());
  EXPECT_EQ(first.value(), again.value());
  auto other = db->open_incident({"node:wf:cdn", {"node:wf:cdn"}, "timeout", kNow});
  EXPECT_NE(other.value(), first.value());

  EXPECT_TRUE(db->add_note(first.value(), {kNow, "restarted the pool"}).value());
  EXPECT_TRUE(db->acknowledge_incident(first.value(), true).value());
  EXPECT_TRUE(db->close_incident(first.value(), kNow + 60'000).value());
  EXPECT_TRUE(db->close_incident(first.value(), kNow + 999'000).value());  // stays as closed
  EXPECT_FALSE(db->close_incident(9999, kNow).value());
  EXPECT_FALSE(db->add_note(9999, {kNow, "x"}).value());
  EXPECT_FALSE(db->acknowledge_incident(9999, true).value());

  auto all = db->incidents({});
  ASSERT_EQ(all->size(), 2u);
  const Incident& closed = all->at(1);
  EXPECT_EQ(closed.started, kNow - 600'000);
  EXPECT_EQ(closed.ended, kNow + 60'000);
  EXPECT_EQ(closed.affected, (std::vector<std::string>{"node:wf:db", "node:wf:api"}));
  EXPECT_EQ(closed.cause, "HTTP 503");
  ASSERT_EQ(closed.notes.size(), 1u);
  EXPECT_EQ(closed.notes[0].text, "restarted the pool");

  // A new failure of the closed root is a new incident.
  EXPECT_NE(db->open_incident({"node:wf:db", {}, "HTTP 500", kNow + 120'000}).value(),
            first.value());

  struct Filter {
    IncidentQuery query;
    std::size_t count;
  };
  const Filter filters[] = {
      {{std::nullopt, std::nullopt, true}, 1},
      {{std::nullopt, std::nullopt, false}, 2},
      {{kNow + 100'000, std::nullopt, std::nullopt}, 2},  // the closed one ended before
      {{std::nullopt, kNow - 1, std::nullopt}, 1},
  };
  for (const auto& filter : filters) EXPECT_EQ(db->incidents(filter.query)->size(), filter.count);
}

TEST(HistoryStore, DeploymentOutcomesAreKeptOncePerProviderAccountAndId) {
  auto db = open_db(":memory:");
  const DeployOutcome building{"vercel", "team", "web", "dpl_1", "BUILDING", kNow, std::nullopt};
  EXPECT_EQ(db->record_deploys({building, building}, kNow)->added, 1u);
  auto again = db->record_deploys({building}, kNow + 30'000);
  EXPECT_EQ(again->added + again->updated, 0u);

  DeployOutcome ready = building;
  ready.state = "READY";
  ready.ready = kNow + 90'000;
  DeployOutcome elsewhere = building;
  elsewhere.account = "other-team";  // the same id under another account is another deploy
  auto changed = db->record_deploys({ready, elsewhere}, kNow + 60'000);
  EXPECT_EQ(changed->updated, 1u);
  EXPECT_EQ(changed->added, 1u);
  // A later poll without the ready time keeps the one seen.
  auto later = db->record_deploys({DeployOutcome{ready.provider, ready.account, ready.project,
                                                 ready.id, "READY", kNow, std::nullopt}},
                                  kNow + 120'000);
  EXPECT_EQ(later->updated, 0u);

  auto listed = db->deploys({"vercel", "team", std::nullopt, std::nullopt, std::nullopt});
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().state, "READY");
  EXPECT_EQ(listed->front().ready, kNow + 90'000);
  EXPECT_EQ(listed->front().first_seen, kNow);
  EXPECT_EQ(db->deploys({})->size(), 2u);
  EXPECT_EQ(db->deploys({std::nullopt, std::nullopt, std::nullopt, kNow + 1, std::nullopt})->size(),
            0u);
}

}  // namespace
}  // namespace torvane::history

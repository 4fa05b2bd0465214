// The history's SQLite file under the monitor's load: 200 nodes checked every 30 s.
//   history_bench [days]   (400 unless told)
// 1. append throughput: rounds of one check per node into the file, against the same rounds
//    into an in-memory database (what the file and its log cost);
// 2. the 90-day uptime and percentiles of each of the 200 nodes from the file, against the same
//    sums over the same hourly buckets held in an in-memory array;
// 3. the file's size once `days` of hourly buckets (and the last week's minute buckets) are in,
//    inserted as aggregated buckets rather than check by check.
#include <glib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "history/histogram.hpp"
#include "history/history_db.hpp"

namespace {

namespace fs = std::filesystem;
using namespace torvane::history;

constexpr int kNodes = 200;
constexpr std::int64_t kEveryMs = 30'000;
constexpr std::int64_t kChecksPerHour = kHourMs / kEveryMs;
constexpr std::int64_t kNow = 1'900'000'000'000;  // a fixed "now", on an hour's edge below

NodeRef node(int i) { return {"wf-bench", "node-" + std::to_string(i)}; }

// A made-up but steady latency and the odd failure, the same for every run.
double latency_of(int node, std::int64_t step) {
  return 20.0 + double((node * 7 + step * 13) % 180);
}
bool fails(int node, std::int64_t step) { return (node + step) % 97 == 0; }

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::unique_ptr<HistoryDb> open_or_die(const fs::path& file) {
  std::optional<OpenNotice> notice;
  auto db = HistoryDb::open(file, kNow, notice);
  if (!db) {
    std::fprintf(stderr, "history_bench: %s\n", db.error().c_str());
    std::exit(1);
  }
  return std::move(db).value();
}

template <class T>
void or_die(const Result<T>& result) {
  if (!result) {
    std::fprintf(stderr, "history_bench: %s\n", result.error().c_str());
    std::exit(1);
  }
}

// Checks a second for `rounds` rounds of one check per node.
double append_rate(HistoryDb& db, int rounds) {
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) {
    std::vector<CheckResult> batch;
    batch.reserve(kNodes);
    const std::int64_t at = kNow - 7 * kDayMs + round * kEveryMs;
    for (int i = 0; i < kNodes; ++i)
      batch.push_back({node(i), at, !fails(i, round), latency_of(i, round), false});
    or_die(db.append(batch));
  }
  return double(rounds) * kNodes / seconds_since(start);
}

// One hourly bucket as the array baseline keeps it: the same figures a row holds.
struct HourBucket {
  std::int64_t at;
  std::uint32_t count;
  std::uint32_t failures;
  LatencyHistogram latency;
};

// The hourly buckets of `days` for every node, as the file's import takes them and as the array
// baseline holds them.
void fill(HistoryDb& db, std::int64_t days, std::vector<std::vector<HourBucket>>& array) {
  const std::int64_t hours = days * 24;
  array.assign(kNodes, {});
  for (int i = 0; i < kNodes; ++i) {
    std::vector<ImportedBucket> buckets;
    buckets.reserve(hours + 7 * 24 * 60);
    for (std::int64_t h = 0; h < hours; ++h) {
      const std::int64_t at = kNow - (hours - h) * kHourMs;
      const double ms = latency_of(i, h);
      const std::uint32_t failures = fails(i, h) ? 3 : 0;
      buckets.push_back(
          {node(i), at, kHourMs, std::uint32_t(kChecksPerHour), failures, ms, ms * 1.8});
      HourBucket kept{at, std::uint32_t(kChecksPerHour), failures, {}};
      kept.latency.add(ms, std::uint32_t(kChecksPerHour) - failures);
      array[i].push_back(kept);
    }
    // The last week also in minute buckets, two checks each.
    for (std::int64_t m = 0; m < 7 * 24 * 60; ++m) {
      const std::int64_t at = kNow - (7 * 24 * 60 - m) * kMinuteMs;
      const double ms = latency_of(i, m);
      buckets.push_back({node(i), at, kMinuteMs, 2, fails(i, m) ? 1u : 0u, ms, ms});
    }
    or_die(db.import(buckets));
  }
}

struct Figures {
  std::uint64_t count = 0, failures = 0;
  std::optional<std::int64_t> p50, p95;
};

Figures uptime_from_array(const std::vector<HourBucket>& buckets, std::int64_t from) {
  Figures figures;
  LatencyHistogram merged;
  for (const auto& bucket : buckets) {
    if (bucket.at < from) continue;
    figures.count += bucket.count;
    figures.failures += bucket.failures;
    merged.merge(bucket.latency);
  }
  figures.p50 = merged.quantile(0.5);
  figures.p95 = merged.quantile(0.95);
  return figures;
}

std::uintmax_t size_of(const fs::path& file) {
  std::uintmax_t total = 0;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::error_code error;
    const auto size = fs::file_size(fs::path(file.string() + suffix), error);
    if (!error) total += size;
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t days = argc > 1 ? std::max(std::atoll(argv[1]), 91LL) : 400;
  g_autofree char* dir = g_dir_make_tmp("history-bench-XXXXXX", nullptr);
  if (!dir) return 1;
  const fs::path file = fs::path(dir) / "history.sqlite3";

  {
    auto on_disk = open_or_die(fs::path(dir) / "append.sqlite3");
    auto in_memory = open_or_die(":memory:");
    const int rounds = 500;
    const double file_rate = append_rate(*on_disk, rounds);
    const double memory_rate = append_rate(*in_memory, rounds);
    std::printf("history append, %d rounds of %d checks (one call each)\n", rounds, kNodes);
    std::printf("  %-22s %12.0f checks/s\n", "file (WAL)", file_rate);
    std::printf("  %-22s %12.0f checks/s   ratio %.2f\n", "in-memory database", memory_rate,
                memory_rate / file_rate);
  }

  std::vector<std::vector<HourBucket>> array;
  double fill_s = 0;
  {
    auto db = open_or_die(file);
    const auto start = std::chrono::steady_clock::now();
    fill(*db, days, array);
    fill_s = seconds_since(start);

    const std::int64_t from = kNow - 90 * kDayMs;
    std::uint64_t checked = 0;
    auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < kNodes; ++i) {
      auto figures = db->uptime(node(i), {"90d"}, kNow);
      or_die(figures);
      checked += figures.value().front().count;
      db->release_statements();
    }
    const double file_ms = seconds_since(started) * 1000;
    std::uint64_t summed = 0;
    started = std::chrono::steady_clock::now();
    for (int i = 0; i < kNodes; ++i) summed += uptime_from_array(array[i], from).count;
    const double array_ms = seconds_since(started) * 1000;
    std::printf("90-day uptime and p50/p95 of %d nodes (%llu checks read, %llu in the array)\n",
                kNodes, static_cast<unsigned long long>(checked),
                static_cast<unsigned long long>(summed));
    std::printf("  %-22s %12.1f ms\n", "file", file_ms);
    std::printf("  %-22s %12.1f ms   ratio %.2f\n", "in-memory array", array_ms,
                file_ms / std::max(array_ms, 1e-3));
  }
  // Closed: the log is folded back into the file.
  const double mib = double(size_of(file)) / (1024.0 * 1024.0);
  std::printf(
      "size after %lld days of %d nodes every 30 s (hourly buckets, last 7 days by minute)\n",
      static_cast<long long>(days), kNodes);
  std::printf("  %-22s %12.1f MiB   (%.2f KiB a node a day; filled in %.1f s)\n", "file", mib,
              mib * 1024.0 / double(kNodes) / double(days), fill_s);

  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return 0;
}

// The plain records the history keeps and answers with, free of SQLite and of the bridge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvane::history {

inline constexpr std::int64_t kMinuteMs = 60'000;
inline constexpr std::int64_t kHourMs = 60 * kMinuteMs;
inline constexpr std::int64_t kDayMs = 24 * kHourMs;
// Minute buckets answer the last week in detail; hourly ones the last year and a bit.
inline constexpr std::int64_t kMinuteRetentionMs = 7 * kDayMs;
inline constexpr std::int64_t kHourRetentionMs = 400 * kDayMs;

struct NodeRef {
  std::string workflow;
  std::string node;
  bool operator==(const NodeRef&) const = default;
  auto operator<=>(const NodeRef&) const = default;
};

// One check of one node. An unknown result (the machine was offline) counts as neither up nor
// down.
struct CheckResult {
  NodeRef node;
  std::int64_t at = 0;  // ms since the epoch
  bool ok = false;
  std::optional<double> latency_ms;
  bool unknown = false;
};

// A bucket of the document's former local history, brought over once: its start, its width and
// its figures (the latencies only as their median and 95th percentile).
struct ImportedBucket {
  NodeRef node;
  std::int64_t at = 0;
  std::int64_t width_ms = kHourMs;
  std::uint32_t count = 0;
  std::uint32_t failures = 0;
  std::optional<double> p50;
  std::optional<double> p95;
};

enum class Step { minute, hour, day };

struct SeriesQuery {
  NodeRef node;
  std::int64_t from = 0;
  std::int64_t to = 0;
  Step step = Step::hour;
};

struct SeriesBucket {
  std::int64_t at = 0;
  std::uint64_t count = 0;
  std::uint64_t failures = 0;
  std::optional<std::int64_t> p50;
  std::optional<std::int64_t> p95;
};

struct SpanFigures {
  std::string span;  // "24h", "7d", …
  std::uint64_t count = 0;
  std::uint64_t failures = 0;
  std::optional<double> uptime;  // percent; none without checks
  std::optional<std::int64_t> p50;
  std::optional<std::int64_t> p95;
};

struct IncidentNote {
  std::int64_t at = 0;
  std::string text;
};

struct Incident {
  std::int64_t id = 0;
  std::int64_t started = 0;
  std::optional<std::int64_t> ended;
  std::string root;
  std::vector<std::string> affected;
  std::string cause;
  bool acknowledged = false;
  std::vector<IncidentNote> notes;
};

struct IncidentOpening {
  std::string root;
  std::vector<std::string> affected;
  std::string cause;
  std::int64_t at = 0;
};

struct IncidentQuery {
  std::optional<std::int64_t> from;
  std::optional<std::int64_t> to;
  std::optional<bool> acknowledged;
};

struct DeployOutcome {
  std::string provider;
  std::string account;
  std::string project;
  std::string id;
  std::string state;
  std::int64_t created = 0;
  std::optional<std::int64_t> ready;
  std::int64_t first_seen = 0;  // set by the store
};

struct DeployQuery {
  std::optional<std::string> provider;
  std::optional<std::string> account;
  std::optional<std::string> project;
  std::optional<std::int64_t> from;
  std::optional<std::int64_t> to;
};

struct RecordedDeploys {
  std::size_t added = 0;
  std::size_t updated = 0;
};

}  // namespace torvane::history

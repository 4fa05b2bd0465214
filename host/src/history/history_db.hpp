// The history's SQLite file: one connection, used from one thread at a time (the service's
// worker). Every statement is a constant of this file with its values bound; no SQL text comes
// from anywhere else. Errors come back as the text the document shows.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glib/result.hpp"
#include "history/history_types.hpp"

namespace torvane::history {

template <class T>
using Result = glib::Result<T>;

// What opening found: the file was damaged and moved to `moved_to` before a fresh one started.
struct OpenNotice {
  std::filesystem::path moved_to;
};

class HistoryDb {
 public:
  // Opens `file` (":memory:" for none), checks its integrity and makes the tables. A damaged
  // file is renamed to <file>.damaged-<UTC time> with its journal files, and a fresh one made;
  // `now` names it.
  static Result<std::unique_ptr<HistoryDb>> open(const std::filesystem::path& file,
                                                 std::int64_t now,
                                                 std::optional<OpenNotice>& notice);
  ~HistoryDb();
  HistoryDb(const HistoryDb&) = delete;
  HistoryDb& operator=(const HistoryDb&) = delete;

  // All the results in one transaction, each into its minute and its hourly bucket.
  Result<void> append(const std::vector<CheckResult>& results);
  Result<void> import(const std::vector<ImportedBucket>& buckets);
  // Buckets with checks in [from, to), sorted by start.
  Result<std::vector<SeriesBucket>> series(const SeriesQuery& query);
  // Each span ends at `now`; the last week reads minute buckets, longer spans hourly ones.
  Result<std::vector<SpanFigures>> uptime(const NodeRef& node,
                                          const std::vector<std::string>& spans, std::int64_t now);
  // Drops what is older than its resolution keeps, and incidents and deploys over 400 days.
  Result<void> prune(std::int64_t now);

  // An open incident of the same root is the same outage: it gets the new affected nodes.
  Result<std::int64_t> open_incident(const IncidentOpening& opening);
  // False when no incident has that id (closing a closed one changes nothing and is true).
  Result<bool> close_incident(std::int64_t id, std::int64_t at);
  Result<bool> acknowledge_incident(std::int64_t id, bool acknowledged);
  Result<bool> add_note(std::int64_t id, const IncidentNote& note);
  Result<std::vector<Incident>> incidents(const IncidentQuery& query);

  Result<RecordedDeploys> record_deploys(const std::vector<DeployOutcome>& outcomes,
                                         std::int64_t now);
  Result<std::vector<DeployOutcome>> deploys(const DeployQuery& query);

  // Ends the reads the statements still hold, so the log can be folded back into the file; the
  // worker calls it after each call.
  void release_statements();

 private:
  explicit HistoryDb(sqlite3* db);
  struct Statement;
  struct Rows;
  Statement& statement(const char* sql);
  Result<void> exec(const char* sql);
  Result<std::int64_t> node_id(const NodeRef& node);
  Result<std::optional<std::int64_t>> find_node(const NodeRef& node);
  std::string failure(const char* what) const;

  sqlite3* db_;
  std::map<const char*, std::unique_ptr<Statement>> statements_;
};

// Bounds the page's reads to what a chart can draw.
inline constexpr std::int64_t kMaxSeriesBuckets = 10'000;
inline constexpr std::size_t kMaxIncidentsListed = 1'000;
inline constexpr std::size_t kMaxDeploysListed = 5'000;
inline constexpr std::size_t kMaxNotesPerIncident = 100;

std::int64_t step_ms(Step step);
// The span's length, or nullopt for a name not among "24h", "7d", "30d", "90d", "365d".
std::optional<std::int64_t> span_ms(std::string_view span);

}  // namespace torvane::history

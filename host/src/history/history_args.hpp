// The history commands' arguments read into plain records, with the channel's argument texts.
// Everything here is checked before the worker sees it: kinds, bounds and lengths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command_registry.hpp"
#include "history/history_types.hpp"

namespace torvane::history {

using bridge::Json;

// A batch the page sends every few seconds holds a few hundred results at most.
inline constexpr std::size_t kMaxResultsPerAppend = 5'000;
inline constexpr std::size_t kMaxImportedBuckets = 100'000;
inline constexpr std::size_t kMaxOutcomesPerRecord = 2'000;
inline constexpr std::size_t kMaxAffectedNodes = 500;
inline constexpr std::size_t kMaxNameBytes = 512;
inline constexpr std::size_t kMaxNoteBytes = 4'000;
// Times are milliseconds since the epoch, up to the year 2100.
inline constexpr std::int64_t kMaxTime = 4'102'444'800'000;

template <class T>
using Read = glib::Result<T>;

Read<std::vector<CheckResult>> read_append(const Json& args);
Read<std::vector<ImportedBucket>> read_import(const Json& args);
Read<SeriesQuery> read_series(std::string_view command, const Json& args);
struct UptimeQuery {
  NodeRef node;
  std::vector<std::string> spans;
};
Read<UptimeQuery> read_uptime(const Json& args);
Read<IncidentQuery> read_incident_query(std::string_view command, const Json& args);
Read<IncidentOpening> read_incident_open(const Json& args);
struct IncidentChange {
  std::int64_t id = 0;
  std::int64_t at = 0;
  bool acknowledged = false;
  std::string text;
};
Read<IncidentChange> read_incident_close(const Json& args);
Read<IncidentChange> read_incident_ack(const Json& args);
Read<IncidentChange> read_incident_note(const Json& args);
Read<std::vector<DeployOutcome>> read_record_deploys(const Json& args);
Read<DeployQuery> read_deploy_query(std::string_view command, const Json& args);

enum class ExportKind { series, incidents, deploys };
// Every argument an export may carry is checked whatever its kind; a series export without its
// node, range or step has no `series`.
struct ExportQuery {
  ExportKind kind = ExportKind::series;
  std::optional<SeriesQuery> series;
  IncidentQuery incidents;
  DeployQuery deploys;
};
Read<ExportQuery> read_export(const Json& args);

}  // namespace torvane::history

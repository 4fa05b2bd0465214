#include "history/history_csv.hpp"

#include <cstdint>
#include <ctime>
#include <optional>

namespace torvane::history {

namespace {

std::string iso_time(std::int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string maybe_time(const std::optional<std::int64_t>& ms) { return ms ? iso_time(*ms) : ""; }

std::string maybe_number(const std::optional<std::int64_t>& value) {
  return value ? std::to_string(*value) : "";
}

std::string joined(const std::vector<std::string>& cells) {
  std::string line;
  for (const auto& cell : cells) {
    if (!line.empty()) line += ',';
    line += cell;
  }
  return line + "\n";
}

const char* step_name(Step step) {
  switch (step) {
    case Step::minute:
      return "minute";
    case Step::hour:
      return "hour";
    case Step::day:
      return "day";
  }
  return "hour";
}

}  // namespace

std::string csv_cell(std::string_view value) {
  std::string safe(value);
  if (!safe.empty() && std::string_view("=+-@\t\r").find(safe.front()) != std::string_view::npos)
    safe.insert(safe.begin(), '\'');
  if (safe.find_first_of("\",\n\r") == std::string::npos) return safe;
  std::string quoted = "\"";
  for (char c : safe) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string series_csv(const NodeRef& node, Step step, const std::vector<SeriesBucket>& buckets) {
  std::string text = "workflow,node,step,start,checks,failures,uptime_percent,p50_ms,p95_ms\n";
  for (const auto& bucket : buckets) {
    char uptime[16];
    std::snprintf(uptime, sizeof uptime, "%.2f",
                  100.0 * static_cast<double>(bucket.count - bucket.failures) /
                      static_cast<double>(bucket.count));
    text +=
        joined({csv_cell(node.workflow), csv_cell(node.node), step_name(step), iso_time(bucket.at),
                std::to_string(bucket.count), std::to_string(bucket.failures), uptime,
                maybe_number(bucket.p50), maybe_number(bucket.p95)});
  }
  return text;
}

std::string incidents_csv(const std::vector<Incident>& incidents) {
  std::string text = "id,started,ended,root,affected,cause,acknowledged,notes\n";
  for (const auto& incident : incidents) {
    std::string affected, notes;
    for (const auto& name : incident.affected) affected += (affected.empty() ? "" : " ") + name;
    for (const auto& note : incident.notes)
      notes += (notes.empty() ? "" : "\n") + iso_time(note.at) + " " + note.text;
    text +=
        joined({std::to_string(incident.id), iso_time(incident.started), maybe_time(incident.ended),
                csv_cell(incident.root), csv_cell(affected), csv_cell(incident.cause),
                incident.acknowledged ? "yes" : "no", csv_cell(notes)});
  }
  return text;
}

std::string deploys_csv(const std::vector<DeployOutcome>& deploys) {
  std::string text = "provider,account,project,id,state,created,ready,first_seen\n";
  for (const auto& deploy : deploys) {
    text += joined({csv_cell(deploy.provider), csv_cell(deploy.account), csv_cell(deploy.project),
                    csv_cell(deploy.id), csv_cell(deploy.state), iso_time(deploy.created),
                    maybe_time(deploy.ready), iso_time(deploy.first_seen)});
  }
  return text;
}

}  // namespace torvane::history

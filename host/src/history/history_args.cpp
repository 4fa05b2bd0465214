#include "history/history_args.hpp"

#include <optional>
#include <type_traits>
#include <utility>

#include "history/history_db.hpp"

namespace torvane::history {

namespace {

using glib::Fail;

constexpr std::string_view kExpectedText = "invalid type: {actual}, expected a string";
constexpr std::string_view kExpectedTime =
    "invalid type: {actual}, expected a time in milliseconds";
constexpr std::string_view kExpectedId = "invalid type: {actual}, expected an incident id";
constexpr std::string_view kExpectedBoolean = "expected true or false";

std::string with_actual(std::string_view reason, const Json& value) {
  std::string text(reason);
  const auto at = text.find("{actual}");
  if (at != std::string::npos) text.replace(at, 8, value.type_name());
  return text;
}

// Reads one argument (or list item field) of a command; `where` names it in the error text.
class Reader {
 public:
  Reader(std::string_view command, const Json& object, std::string prefix = {})
      : command_(command), object_(object), prefix_(std::move(prefix)) {}

  bool has(std::string_view key) const {
    return object_.is_object() && object_.contains(key) && !object_[key].is_null();
  }

  Read<std::string> text(std::string_view key, std::size_t max_bytes = kMaxNameBytes) const {
    if (!has(key)) return missing(key);
    const Json& value = object_[key];
    if (!value.is_string()) return refuse(key, with_actual(kExpectedText, value));
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() > max_bytes)
      return refuse(key, "longer than " + std::to_string(max_bytes) + " bytes");
    return text;
  }

  Read<std::int64_t> integer(std::string_view key, std::string_view expected, std::int64_t min,
                             std::int64_t max) const {
    if (!has(key)) return missing(key);
    const Json& value = object_[key];
    if (!value.is_number_integer()) return refuse(key, with_actual(expected, value));
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(max))
      return refuse(key, with_actual(expected, value));
    const auto number = value.get<std::int64_t>();
    if (number < min || number > max) return refuse(key, with_actual(expected, value));
    return number;
  }
  Read<std::int64_t> time(std::string_view key) const {
    return integer(key, kExpectedTime, 0, kMaxTime);
  }

  Read<bool> boolean(std::string_view key) const {
    if (!has(key)) return missing(key);
    if (!object_[key].is_boolean()) return refuse(key, std::string(kExpectedBoolean));
    return object_[key].get<bool>();
  }

  Read<double> number(std::string_view key) const {
    const Json& value = object_[key];
    if (!value.is_number() || value.get<double>() < 0)
      return refuse(key, "expected a number of milliseconds");
    return value.get<double>();
  }

  // The list under `key`, of at most `max` items.
  Read<const Json*> list(std::string_view key, std::string_view expected, std::size_t max) const {
    if (!has(key)) return missing(key);
    const Json& value = object_[key];
    if (!value.is_array()) return refuse(key, std::string(expected));
    if (value.size() > max) return refuse(key, "more than " + std::to_string(max) + " items");
    return &value;
  }

  // A reader of item `index` of the list `key`: its errors name the list and the item.
  Reader item(std::string_view key, std::size_t index, const Json& value) const {
    return Reader(command_, value, std::string(key) + "|item " + std::to_string(index) + ": ");
  }

  Fail<std::string> refuse(std::string_view key, std::string reason) const {
    if (prefix_.empty()) return Fail{bridge::invalid_args(command_, key, reason)};
    const auto bar = prefix_.find('|');
    return Fail{bridge::invalid_args(command_, prefix_.substr(0, bar),
                                     prefix_.substr(bar + 1) + std::string(key) + " " + reason)};
  }
  Fail<std::string> missing(std::string_view key) const {
    if (prefix_.empty()) return Fail{bridge::missing_arg(command_, key)};
    return refuse(key, "is missing");
  }
  bool is_object() const { return object_.is_object(); }

 private:
  std::string_view command_;
  const Json& object_;
  std::string prefix_;
};

// Unwraps a read into `out`, or returns its failure from the enclosing function.
#define HISTORY_READ(out, read)                                \
  auto out##_read = (read);                                    \
  if (!out##_read) return Fail{std::move(out##_read).error()}; \
  auto out = std::move(out##_read).value()

// An argument the page may leave out: absent it is no value; present, it must read as `read` asks.
template <typename Get>
auto optional_arg(const Reader& args, std::string_view key, Get read) {
  using Value = std::decay_t<decltype(read(key).value())>;
  using Answer = Read<std::optional<Value>>;
  if (!args.has(key)) return Answer(std::optional<Value>());
  auto got = read(key);
  if (!got) return Answer(Fail{std::move(got).error()});
  return Answer(std::optional<Value>(std::move(got).value()));
}

Read<std::optional<std::int64_t>> optional_time(const Reader& args, std::string_view key) {
  return optional_arg(args, key, [&](auto name) { return args.time(name); });
}

Read<std::optional<std::string>> optional_text(const Reader& args, std::string_view key) {
  return optional_arg(args, key, [&](auto name) { return args.text(name); });
}

Read<NodeRef> node_of(const Reader& reader) {
  HISTORY_READ(workflow, reader.text("workflow"));
  HISTORY_READ(node, reader.text("node"));
  return NodeRef{std::move(workflow), std::move(node)};
}

// Each item of the list `key` read by `read_item`.
template <class Item, class ReadItem>
Read<std::vector<Item>> read_items(const Reader& args, std::string_view key,
                                   std::string_view expected, std::size_t max, ReadItem read_item) {
  HISTORY_READ(list, args.list(key, expected, max));
  std::vector<Item> items;
  items.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Reader item = args.item(key, i, (*list)[i]);
    if (!item.is_object()) return item.refuse("", "is not an object");
    auto read = read_item(item);
    if (!read) return Fail{std::move(read).error()};
    items.push_back(std::move(read).value());
  }
  return items;
}

Read<CheckResult> result_of(const Reader& item) {
  HISTORY_READ(node, node_of(item));
  HISTORY_READ(at, item.time("at"));
  HISTORY_READ(ok, item.boolean("ok"));
  HISTORY_READ(latency,
               optional_arg(item, "latencyMs", [&](auto key) { return item.number(key); }));
  HISTORY_READ(unknown, optional_arg(item, "unknown", [&](auto key) { return item.boolean(key); }));
  return CheckResult{std::move(node), at, ok, latency, unknown.value_or(false)};
}

Read<ImportedBucket> bucket_of(const Reader& item) {
  HISTORY_READ(node, node_of(item));
  HISTORY_READ(at, item.time("at"));
  HISTORY_READ(width, item.integer("widthMs", "expected 300000 or 3600000", 300'000, kHourMs));
  HISTORY_READ(count, item.integer("count", "expected a count", 0, 1'000'000));
  HISTORY_READ(failures, item.integer("failures", "expected a count", 0, 1'000'000));
  HISTORY_READ(p50, optional_arg(item, "p50", [&](auto key) { return item.number(key); }));
  HISTORY_READ(p95, optional_arg(item, "p95", [&](auto key) { return item.number(key); }));
  return ImportedBucket{std::move(node),
                        at,
                        width,
                        static_cast<std::uint32_t>(count),
                        static_cast<std::uint32_t>(failures),
                        p50,
                        p95};
}

Read<DeployOutcome> outcome_of(const Reader& item) {
  DeployOutcome outcome;
  for (auto [key, field] : {std::pair{"provider", &outcome.provider},
                            {"account", &outcome.account},
                            {"project", &outcome.project},
                            {"id", &outcome.id},
                            {"state", &outcome.state}}) {
    HISTORY_READ(text, item.text(key));
    *field = std::move(text);
  }
  HISTORY_READ(created, item.time("createdAt"));
  outcome.created = created;
  HISTORY_READ(ready, optional_time(item, "readyAt"));
  outcome.ready = ready;
  return outcome;
}

Read<std::int64_t> incident_id(const Reader& args) {
  return args.integer("incident", kExpectedId, 1, INT64_MAX);
}

}  // namespace

Read<std::vector<CheckResult>> read_append(const Json& args) {
  return read_items<CheckResult>(Reader("history.append", args), "results",
                                 "expected a list of results", kMaxResultsPerAppend, result_of);
}

Read<std::vector<ImportedBucket>> read_import(const Json& args) {
  return read_items<ImportedBucket>(Reader("history.import", args), "buckets",
                                    "expected a list of buckets", kMaxImportedBuckets, bucket_of);
}

Read<SeriesQuery> read_series(std::string_view command, const Json& args) {
  const Reader reader(command, args);
  HISTORY_READ(node, node_of(reader));
  HISTORY_READ(from, reader.time("from"));
  HISTORY_READ(to, reader.time("to"));
  if (!reader.has("step")) return reader.missing("step");
  const Json& name = args["step"];
  const std::optional<Step> step = name == "minute" ? Step::minute
                                   : name == "hour" ? std::optional(Step::hour)
                                   : name == "day"  ? std::optional(Step::day)
                                                    : std::nullopt;
  if (!step) return reader.refuse("step", "expected one of minute, hour, day");
  if (to < from) return reader.refuse("to", "before from");
  if ((to - from) / step_ms(*step) > kMaxSeriesBuckets)
    return reader.refuse("to", "more than " + std::to_string(kMaxSeriesBuckets) + " steps");
  return SeriesQuery{std::move(node), from, to, *step};
}

Read<UptimeQuery> read_uptime(const Json& args) {
  const Reader reader("history.uptime", args);
  HISTORY_READ(node, node_of(reader));
  constexpr std::string_view kExpectedSpans = "expected a list of 24h, 7d, 30d, 90d, 365d";
  HISTORY_READ(list, reader.list("spans", kExpectedSpans, 5));
  std::vector<std::string> spans;
  for (const Json& span : *list) {
    if (!span.is_string() || !span_ms(span.get<std::string>()))
      return reader.refuse("spans", std::string(kExpectedSpans));
    spans.push_back(span.get<std::string>());
  }
  return UptimeQuery{std::move(node), std::move(spans)};
}

Read<IncidentQuery> read_incident_query(std::string_view command, const Json& args) {
  const Reader reader(command, args);
  HISTORY_READ(from, optional_time(reader, "from"));
  HISTORY_READ(to, optional_time(reader, "to"));
  IncidentQuery query{from, to, std::nullopt};
  if (reader.has("acknowledged")) {
    HISTORY_READ(acknowledged, reader.boolean("acknowledged"));
    query.acknowledged = acknowledged;
  }
  return query;
}

Read<IncidentOpening> read_incident_open(const Json& args) {
  const Reader reader("history.incident_open", args);
  HISTORY_READ(root, reader.text("root"));
  HISTORY_READ(cause, reader.text("cause", kMaxNoteBytes));
  HISTORY_READ(at, reader.time("at"));
  HISTORY_READ(list, reader.list("affected", "expected a list of node names", kMaxAffectedNodes));
  std::vector<std::string> affected;
  for (const Json& name : *list) {
    if (!name.is_string() || name.get_ref<const std::string&>().size() > kMaxNameBytes)
      return reader.refuse("affected", "expected a list of node names");
    affected.push_back(name.get<std::string>());
  }
  return IncidentOpening{std::move(root), std::move(affected), std::move(cause), at};
}

Read<IncidentChange> read_incident_close(const Json& args) {
  const Reader reader("history.incident_close", args);
  HISTORY_READ(id, incident_id(reader));
  HISTORY_READ(at, reader.time("at"));
  return IncidentChange{id, at, false, {}};
}

Read<IncidentChange> read_incident_ack(const Json& args) {
  const Reader reader("history.incident_ack", args);
  HISTORY_READ(id, incident_id(reader));
  HISTORY_READ(acknowledged, reader.boolean("acknowledged"));
  return IncidentChange{id, 0, acknowledged, {}};
}

Read<IncidentChange> read_incident_note(const Json& args) {
  const Reader reader("history.incident_note", args);
  HISTORY_READ(id, incident_id(reader));
  HISTORY_READ(text, reader.text("text", kMaxNoteBytes));
  HISTORY_READ(at, reader.time("at"));
  return IncidentChange{id, at, false, std::move(text)};
}

Read<std::vector<DeployOutcome>> read_record_deploys(const Json& args) {
  return read_items<DeployOutcome>(Reader("history.record_deploys", args), "outcomes",
                                   "expected a list of deployment outcomes", kMaxOutcomesPerRecord,
                                   outcome_of);
}

Read<DeployQuery> read_deploy_query(std::string_view command, const Json& args) {
  const Reader reader(command, args);
  HISTORY_READ(provider, optional_text(reader, "provider"));
  HISTORY_READ(account, optional_text(reader, "account"));
  HISTORY_READ(project, optional_text(reader, "project"));
  HISTORY_READ(from, optional_time(reader, "from"));
  HISTORY_READ(to, optional_time(reader, "to"));
  return DeployQuery{std::move(provider), std::move(account), std::move(project), from, to};
}

namespace {

Read<ExportKind> read_export_kind(const Reader& reader, const Json& args) {
  if (!reader.has("kind")) return reader.missing("kind");
  const Json& kind = args["kind"];
  if (kind == "series") return ExportKind::series;
  if (kind == "incidents") return ExportKind::incidents;
  if (kind == "deploys") return ExportKind::deploys;
  return reader.refuse("kind", "expected one of series, incidents, deploys");
}

// The series arguments given, each checked; the ones left out stand in with neutral values.
Read<std::optional<SeriesQuery>> export_series(const Json& args) {
  Json filled = args;
  bool complete = true;
  for (const auto& [key, neutral] : {std::pair<const char*, Json>{"workflow", ""},
                                     {"node", ""},
                                     {"from", 0},
                                     {"to", 0},
                                     {"step", "hour"}}) {
    if (args.contains(key) && !args[key].is_null()) continue;
    filled[key] = neutral;
    complete = false;
  }
  HISTORY_READ(query, read_series("history.export", filled));
  if (!complete) return std::optional<SeriesQuery>();
  return std::optional<SeriesQuery>(std::move(query));
}

}  // namespace

Read<ExportQuery> read_export(const Json& args) {
  const Reader reader("history.export", args);
  HISTORY_READ(kind, read_export_kind(reader, args));
  HISTORY_READ(series, export_series(args));
  HISTORY_READ(incidents, read_incident_query("history.export", args));
  HISTORY_READ(deploys, read_deploy_query("history.export", args));
  return ExportQuery{kind, std::move(series), incidents, std::move(deploys)};
}

}  // namespace torvane::history

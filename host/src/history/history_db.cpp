#include "history/history_db.hpp"

#include <glib.h>

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>
#include <utility>

#include "history/histogram.hpp"

namespace torvane::history {

namespace fs = std::filesystem;

// A prepared statement kept for the connection's life; reset before each use.
struct HistoryDb::Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }

  Statement& reset() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return *this;
  }
  Statement& bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt, index, value);
    return *this;
  }
  Statement& bind(int index, const std::string& value) {
    sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bind_blob(int index, const std::string& value) {
    sqlite3_bind_blob(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bind(int index, const std::optional<std::int64_t>& value) {
    if (value) return bind(index, *value);
    sqlite3_bind_null(stmt, index);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return sqlite3_step(stmt); }
  std::int64_t integer(int column) const { return sqlite3_column_int64(stmt, column); }
  std::optional<std::int64_t> maybe_integer(int column) const {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::nullopt;
    return integer(column);
  }
  std::string text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                 : std::string();
  }
  std::string blob(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                 : std::string();
  }
};

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS nodes(
  id INTEGER PRIMARY KEY, workflow TEXT NOT NULL, node TEXT NOT NULL, UNIQUE(workflow, node));
CREATE TABLE IF NOT EXISTS minute_buckets(
  node INTEGER NOT NULL, at INTEGER NOT NULL, count INTEGER NOT NULL, failures INTEGER NOT NULL,
  unknown INTEGER NOT NULL, latency BLOB NOT NULL, PRIMARY KEY(node, at)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS hour_buckets(
  node INTEGER NOT NULL, at INTEGER NOT NULL, count INTEGER NOT NULL, failures INTEGER NOT NULL,
  unknown INTEGER NOT NULL, latency BLOB NOT NULL, PRIMARY KEY(node, at)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS incidents(
  id INTEGER PRIMARY KEY, started INTEGER NOT NULL, ended INTEGER, root TEXT NOT NULL,
  affected TEXT NOT NULL, cause TEXT NOT NULL, acknowledged INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS incidents_by_start ON incidents(started);
CREATE TABLE IF NOT EXISTS incident_notes(
  incident INTEGER NOT NULL REFERENCES incidents(id) ON DELETE CASCADE, at INTEGER NOT NULL,
  text TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS notes_by_incident ON incident_notes(incident);
CREATE TABLE IF NOT EXISTS deploys(
  provider TEXT NOT NULL, account TEXT NOT NULL, id TEXT NOT NULL, project TEXT NOT NULL,
  state TEXT NOT NULL, created INTEGER NOT NULL, ready INTEGER, first_seen INTEGER NOT NULL,
  PRIMARY KEY(provider, account, id)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS deploys_by_project ON deploys(provider, account, project, created);
)sql";

// The two resolutions share one shape; the table names are constants, never page text.
struct Resolution {
  std::int64_t width_ms;
  const char* select;
  const char* upsert;
  const char* range;
  const char* prune;
};

constexpr Resolution kMinutes{
    kMinuteMs,
    "SELECT count, failures, unknown, latency FROM minute_buckets WHERE node = ?1 AND at = ?2",
    "INSERT OR REPLACE INTO minute_buckets VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
    "SELECT at, count, failures, latency FROM minute_buckets WHERE node = ?1 AND at >= ?2 AND "
    "at < ?3 ORDER BY at",
    "DELETE FROM minute_buckets WHERE node = ?1 AND at < ?2"};
constexpr Resolution kHours{
    kHourMs,
    "SELECT count, failures, unknown, latency FROM hour_buckets WHERE node = ?1 AND at = ?2",
    "INSERT OR REPLACE INTO hour_buckets VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
    "SELECT at, count, failures, latency FROM hour_buckets WHERE node = ?1 AND at >= ?2 AND "
    "at < ?3 ORDER BY at",
    "DELETE FROM hour_buckets WHERE node = ?1 AND at < ?2"};

std::int64_t floor_div(std::int64_t value, std::int64_t by) {
  const auto quotient = value / by;
  return (value % by != 0 && value < 0) ? quotient - 1 : quotient;
}

struct Tally {
  std::uint64_t count = 0;
  std::uint64_t failures = 0;
  std::uint64_t unknown = 0;
  LatencyHistogram latency;

  void add(const Tally& other) {
    count += other.count;
    failures += other.failures;
    unknown += other.unknown;
    latency.merge(other.latency);
  }
};

Tally tally_of(const CheckResult& result) {
  Tally tally;
  if (result.unknown) {
    tally.unknown = 1;
    return tally;
  }
  tally.count = 1;
  tally.failures = result.ok ? 0 : 1;
  if (result.latency_ms) tally.latency.add(*result.latency_ms);
  return tally;
}

// A former bucket's latencies, as near as its two figures allow: half of its checks at the
// median, the rest at the 95th percentile.
Tally tally_of(const ImportedBucket& bucket) {
  Tally tally;
  tally.count = bucket.count;
  tally.failures = std::min(bucket.failures, bucket.count);
  const auto answered = bucket.count - tally.failures;
  const auto low = (answered + 1) / 2;
  if (bucket.p50) tally.latency.add(*bucket.p50, low);
  if (bucket.p95) tally.latency.add(*bucket.p95, answered - low);
  return tally;
}

std::string damaged_name(const fs::path& file, std::int64_t now) {
  const std::time_t seconds = static_cast<std::time_t>(now / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
  return file.filename().string() + ".damaged-" + stamp;
}

bool is_damage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Opens and checks; a code saying the file is not a sound database comes back as damage.
struct Opened {
  sqlite3* db = nullptr;
  int code = SQLITE_OK;
  bool damaged = false;
};

Opened open_checked(const fs::path& file) {
  Opened opened;
  opened.code =
      sqlite3_open_v2(file.c_str(), &opened.db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (opened.code != SQLITE_OK) {
    opened.damaged = is_damage(opened.code);
    return opened;
  }
  sqlite3_busy_timeout(opened.db, 2000);
  sqlite3_stmt* check = nullptr;
  opened.code = sqlite3_prepare_v2(opened.db, "PRAGMA integrity_check", -1, &check, nullptr);
  if (opened.code == SQLITE_OK) {
    opened.code = sqlite3_step(check);
    if (opened.code == SQLITE_ROW) {
      const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      opened.damaged = !verdict || std::string_view(verdict) != "ok";
      opened.code = SQLITE_OK;
    }
  }
  sqlite3_finalize(check);
  if (opened.code != SQLITE_OK) opened.damaged = is_damage(opened.code);
  return opened;
}

Result<fs::path> move_aside(const fs::path& file, std::int64_t now) {
  const fs::path target = file.parent_path() / damaged_name(file, now);
  std::error_code error;
  fs::rename(file, target, error);
  if (error) return glib::Fail{"No se pudo apartar el historial dañado: " + error.message()};
  // A journal of the damaged file would be replayed into the fresh one.
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path journal = file;
    journal += suffix;
    fs::path moved = target;
    moved += suffix;
    fs::rename(journal, moved, error);
  }
  return target;
}

}  // namespace

std::int64_t step_ms(Step step) {
  switch (step) {
    case Step::minute:
      return kMinuteMs;
    case Step::hour:
      return kHourMs;
    case Step::day:
      return kDayMs;
  }
  return kHourMs;
}

std::optional<std::int64_t> span_ms(std::string_view span) {
  static constexpr std::pair<std::string_view, std::int64_t> kSpans[] = {{"24h", kDayMs},
                                                                         {"7d", 7 * kDayMs},
                                                                         {"30d", 30 * kDayMs},
                                                                         {"90d", 90 * kDayMs},
                                                                         {"365d", 365 * kDayMs}};
  for (const auto& [name, length] : kSpans)
    if (name == span) return length;
  return std::nullopt;
}

Result<std::unique_ptr<HistoryDb>> HistoryDb::open(const fs::path& file, std::int64_t now,
                                                   std::optional<OpenNotice>& notice) {
  if (file != ":memory:") {
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
  }
  Opened opened = open_checked(file);
  if (opened.damaged) {
    sqlite3_close_v2(opened.db);
    auto moved = move_aside(file, now);
    if (!moved) return glib::Fail{std::move(moved).error()};
    notice = OpenNotice{moved.value()};
    opened = open_checked(file);
  }
  if (opened.code != SQLITE_OK || opened.damaged) {
    std::string text = "No se pudo abrir el historial: ";
    text += opened.db ? sqlite3_errmsg(opened.db) : sqlite3_errstr(opened.code);
    sqlite3_close_v2(opened.db);
    return glib::Fail{std::move(text)};
  }
  std::unique_ptr<HistoryDb> db(new HistoryDb(opened.db));
  for (const char* setup : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL",
                            "PRAGMA foreign_keys = ON", kSchema}) {
    if (auto done = db->exec(setup); !done) return glib::Fail{std::move(done).error()};
  }
  return db;
}

HistoryDb::HistoryDb(sqlite3* db) : db_(db) {}

HistoryDb::~HistoryDb() {
  statements_.clear();
  sqlite3_close_v2(db_);
}

std::string HistoryDb::failure(const char* what) const {
  return std::string("No se pudo ") + what + " el historial: " + sqlite3_errmsg(db_);
}

void HistoryDb::release_statements() {
  for (auto& [sql, statement] : statements_) sqlite3_reset(statement->stmt);
}

HistoryDb::Statement& HistoryDb::statement(const char* sql) {
  auto& slot = statements_[sql];
  if (!slot) {
    slot = std::make_unique<Statement>();
    sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot->stmt, nullptr);
  }
  return slot->reset();
}

Result<void> HistoryDb::exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    return glib::Fail{failure("preparar")};
  return {};
}

Result<std::optional<std::int64_t>> HistoryDb::find_node(const NodeRef& node) {
  auto& find = statement("SELECT id FROM nodes WHERE workflow = ?1 AND node = ?2");
  find.bind(1, node.workflow).bind(2, node.node);
  const int code = find.step();
  if (code == SQLITE_ROW) return std::optional<std::int64_t>(find.integer(0));
  if (code != SQLITE_DONE) return glib::Fail{failure("leer")};
  return std::optional<std::int64_t>();
}

Result<std::int64_t> HistoryDb::node_id(const NodeRef& node) {
  auto found = find_node(node);
  if (!found) return glib::Fail{std::move(found).error()};
  if (const auto known = found.value()) return *known;
  auto& add = statement("INSERT INTO nodes(workflow, node) VALUES (?1, ?2)");
  add.bind(1, node.workflow).bind(2, node.node);
  if (add.step() != SQLITE_DONE) return glib::Fail{failure("escribir")};
  return sqlite3_last_insert_rowid(db_);
}

namespace {

// Tallies grouped by node and bucket start, per resolution.
using Grouped = std::map<std::pair<NodeRef, std::int64_t>, Tally>;

template <class Item>
std::pair<Grouped, Grouped> group(const std::vector<Item>& items) {
  Grouped minutes, hours;
  for (const auto& item : items) {
    const Tally tally = tally_of(item);
    if constexpr (std::is_same_v<Item, ImportedBucket>) {
      // A former bucket keeps its own width: the 5-minute ones fill the minute buckets, the
      // hourly ones the hourly buckets.
      auto& target = item.width_ms < kHourMs ? minutes : hours;
      const auto width = item.width_ms < kHourMs ? kMinuteMs : kHourMs;
      target[{item.node, floor_div(item.at, width)}].add(tally);
    } else {
      minutes[{item.node, floor_div(item.at, kMinuteMs)}].add(tally);
      hours[{item.node, floor_div(item.at, kHourMs)}].add(tally);
    }
  }
  return {std::move(minutes), std::move(hours)};
}

}  // namespace

namespace {

// A transaction that rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) {
    began_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~Transaction() {
    if (began_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool began() const { return began_; }
  bool commit() {
    began_ = false;
    return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  }

 private:
  sqlite3* db_;
  bool began_;
};

}  // namespace

// The writes and reads that need the connection's statements, kept out of the header.
struct HistoryDb::Rows {
  static bool merge_into(HistoryDb& db, const Resolution& resolution, const Grouped& grouped) {
    for (const auto& [key, tally] : grouped) {
      auto id = db.node_id(key.first);
      if (!id) return false;
      Tally merged = tally;
      auto& read = db.statement(resolution.select);
      read.bind(1, id.value()).bind(2, key.second);
      const int code = read.step();
      if (code == SQLITE_ROW) {
        merged.count += static_cast<std::uint64_t>(read.integer(0));
        merged.failures += static_cast<std::uint64_t>(read.integer(1));
        merged.unknown += static_cast<std::uint64_t>(read.integer(2));
        merged.latency.merge(LatencyHistogram::decode(read.blob(3)));
      } else if (code != SQLITE_DONE) {
        return false;
      }
      auto& write = db.statement(resolution.upsert);
      write.bind(1, id.value()).bind(2, key.second);
      write.bind(3, static_cast<std::int64_t>(merged.count));
      write.bind(4, static_cast<std::int64_t>(merged.failures));
      write.bind(5, static_cast<std::int64_t>(merged.unknown));
      write.bind_blob(6, merged.latency.encode());
      if (write.step() != SQLITE_DONE) return false;
    }
    return true;
  }

  static Result<void> write_grouped(HistoryDb& db, const Grouped& minutes, const Grouped& hours) {
    Transaction transaction(db.db_);
    if (!transaction.began()) return glib::Fail{db.failure("escribir")};
    if (!merge_into(db, kMinutes, minutes) || !merge_into(db, kHours, hours))
      return glib::Fail{db.failure("escribir")};
    if (!transaction.commit()) return glib::Fail{db.failure("escribir")};
    return {};
  }

  // Tallies of the node's buckets in [from, to) of one resolution, each under `key(at)`.
  template <class Key>
  static Result<void> read_range(HistoryDb& db, const Resolution& resolution, std::int64_t node,
                                 std::int64_t from, std::int64_t to, Key key,
                                 std::map<std::int64_t, Tally>& into) {
    auto& range = db.statement(resolution.range);
    range.bind(1, node)
        .bind(2, floor_div(from, resolution.width_ms))
        .bind(3, floor_div(to + resolution.width_ms - 1, resolution.width_ms));
    int code;
    while ((code = range.step()) == SQLITE_ROW) {
      Tally tally;
      tally.count = static_cast<std::uint64_t>(range.integer(1));
      tally.failures = static_cast<std::uint64_t>(range.integer(2));
      tally.latency = LatencyHistogram::decode(range.blob(3));
      into[key(range.integer(0) * resolution.width_ms)].add(tally);
    }
    if (code != SQLITE_DONE) return glib::Fail{db.failure("leer")};
    return {};
  }
};

Result<void> HistoryDb::append(const std::vector<CheckResult>& results) {
  const auto [minutes, hours] = group(results);
  return Rows::write_grouped(*this, minutes, hours);
}

Result<void> HistoryDb::import(const std::vector<ImportedBucket>& buckets) {
  const auto [minutes, hours] = group(buckets);
  return Rows::write_grouped(*this, minutes, hours);
}

namespace {

SeriesBucket bucket_of(std::int64_t at, const Tally& tally) {
  return {at, tally.count, tally.failures, tally.latency.quantile(0.5),
          tally.latency.quantile(0.95)};
}

}  // namespace

Result<std::vector<SeriesBucket>> HistoryDb::series(const SeriesQuery& query) {
  auto node = find_node(query.node);
  if (!node) return glib::Fail{std::move(node).error()};
  std::vector<SeriesBucket> buckets;
  if (!node.value()) return buckets;
  const auto width = step_ms(query.step);
  const Resolution& source = query.step == Step::minute ? kMinutes : kHours;
  std::map<std::int64_t, Tally> tallies;
  auto read = Rows::read_range(
      *this, source, *node.value(), query.from, query.to,
      [width](std::int64_t at) { return floor_div(at, width) * width; }, tallies);
  if (!read) return glib::Fail{std::move(read).error()};
  for (const auto& [at, tally] : tallies)
    if (tally.count > 0) buckets.push_back(bucket_of(at, tally));
  return buckets;
}

Result<std::vector<SpanFigures>> HistoryDb::uptime(const NodeRef& ref,
                                                   const std::vector<std::string>& spans,
                                                   std::int64_t now) {
  auto node = find_node(ref);
  if (!node) return glib::Fail{std::move(node).error()};
  std::vector<SpanFigures> figures;
  for (const auto& span : spans) {
    SpanFigures figure{span, 0, 0, std::nullopt, std::nullopt, std::nullopt};
    const auto length = span_ms(span).value_or(kDayMs);
    if (node.value()) {
      const Resolution& source = length <= kMinuteRetentionMs ? kMinutes : kHours;
      std::map<std::int64_t, Tally> whole;
      auto read = Rows::read_range(
          *this, source, *node.value(), now - length + 1, now + 1,
          [](std::int64_t) { return std::int64_t{0}; }, whole);
      if (!read) return glib::Fail{std::move(read).error()};
      const Tally& tally = whole[0];
      figure.count = tally.count;
      figure.failures = tally.failures;
      if (tally.count > 0)
        figure.uptime = 100.0 * static_cast<double>(tally.count - tally.failures) /
                        static_cast<double>(tally.count);
      figure.p50 = tally.latency.quantile(0.5);
      figure.p95 = tally.latency.quantile(0.95);
    }
    figures.push_back(std::move(figure));
  }
  return figures;
}

Result<void> HistoryDb::prune(std::int64_t now) {
  Transaction transaction(db_);
  if (!transaction.began()) return glib::Fail{failure("limpiar")};
  std::vector<std::int64_t> nodes;
  auto& all = statement("SELECT id FROM nodes");
  while (all.step() == SQLITE_ROW) nodes.push_back(all.integer(0));
  const auto minute_floor = floor_div(now - kMinuteRetentionMs, kMinuteMs);
  const auto hour_floor = floor_div(now - kHourRetentionMs, kHourMs);
  for (const auto node : nodes) {
    if (statement(kMinutes.prune).bind(1, node).bind(2, minute_floor).step() != SQLITE_DONE ||
        statement(kHours.prune).bind(1, node).bind(2, hour_floor).step() != SQLITE_DONE)
      return glib::Fail{failure("limpiar")};
  }
  const auto oldest = now - kHourRetentionMs;
  if (statement("DELETE FROM incidents WHERE ended IS NOT NULL AND ended < ?1")
              .bind(1, oldest)
              .step() != SQLITE_DONE ||
      statement("DELETE FROM deploys WHERE created < ?1").bind(1, oldest).step() != SQLITE_DONE)
    return glib::Fail{failure("limpiar")};
  if (!transaction.commit()) return glib::Fail{failure("limpiar")};
  return {};
}

namespace {

std::vector<std::string> names_of(const std::string& stored) {
  const auto list = nlohmann::json::parse(stored, nullptr, false);
  std::vector<std::string> names;
  if (!list.is_array()) return names;
  for (const auto& name : list)
    if (name.is_string()) names.push_back(name.get<std::string>());
  return names;
}

std::string stored_names(const std::vector<std::string>& names) {
  return nlohmann::json(names).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

Result<std::int64_t> HistoryDb::open_incident(const IncidentOpening& opening) {
  auto& find = statement(
      "SELECT id, affected FROM incidents WHERE root = ?1 AND ended IS NULL ORDER BY id DESC "
      "LIMIT 1");
  find.bind(1, opening.root);
  const int code = find.step();
  if (code == SQLITE_ROW) {
    const auto id = find.integer(0);
    auto names = names_of(find.text(1));
    std::set<std::string> known(names.begin(), names.end());
    for (const auto& name : opening.affected)
      if (known.insert(name).second) names.push_back(name);
    auto& update = statement("UPDATE incidents SET affected = ?2 WHERE id = ?1");
    if (update.bind(1, id).bind(2, stored_names(names)).step() != SQLITE_DONE)
      return glib::Fail{failure("escribir")};
    return id;
  }
  if (code != SQLITE_DONE) return glib::Fail{failure("leer")};
  auto& add =
      statement("INSERT INTO incidents(started, root, affected, cause) VALUES (?1, ?2, ?3, ?4)");
  add.bind(1, opening.at).bind(2, opening.root).bind(3, stored_names(opening.affected));
  add.bind(4, opening.cause);
  if (add.step() != SQLITE_DONE) return glib::Fail{failure("escribir")};
  return sqlite3_last_insert_rowid(db_);
}

namespace {

constexpr const char* kIncidentExists = "SELECT 1 FROM incidents WHERE id = ?1";

}  // namespace

Result<bool> HistoryDb::close_incident(std::int64_t id, std::int64_t at) {
  if (statement(kIncidentExists).bind(1, id).step() != SQLITE_ROW) return false;
  auto& close =
      statement("UPDATE incidents SET ended = max(?2, started) WHERE id = ?1 AND ended IS NULL");
  if (close.bind(1, id).bind(2, at).step() != SQLITE_DONE) return glib::Fail{failure("escribir")};
  return true;
}

Result<bool> HistoryDb::acknowledge_incident(std::int64_t id, bool acknowledged) {
  auto& ack = statement("UPDATE incidents SET acknowledged = ?2 WHERE id = ?1");
  if (ack.bind(1, id).bind(2, acknowledged ? 1 : 0).step() != SQLITE_DONE)
    return glib::Fail{failure("escribir")};
  return sqlite3_changes(db_) > 0;
}

Result<bool> HistoryDb::add_note(std::int64_t id, const IncidentNote& note) {
  if (statement(kIncidentExists).bind(1, id).step() != SQLITE_ROW) return false;
  auto& count = statement("SELECT count(*) FROM incident_notes WHERE incident = ?1");
  if (count.bind(1, id).step() != SQLITE_ROW) return glib::Fail{failure("leer")};
  if (static_cast<std::size_t>(count.integer(0)) >= kMaxNotesPerIncident)
    return glib::Fail{"El incidente ya tiene " + std::to_string(kMaxNotesPerIncident) + " notas"};
  auto& add = statement("INSERT INTO incident_notes(incident, at, text) VALUES (?1, ?2, ?3)");
  if (add.bind(1, id).bind(2, note.at).bind(3, note.text).step() != SQLITE_DONE)
    return glib::Fail{failure("escribir")};
  return true;
}

Result<std::vector<Incident>> HistoryDb::incidents(const IncidentQuery& query) {
  auto& list = statement(
      "SELECT id, started, ended, root, affected, cause, acknowledged FROM incidents "
      "WHERE (?1 IS NULL OR ended IS NULL OR ended >= ?1) AND (?2 IS NULL OR started <= ?2) "
      "AND (?3 IS NULL OR acknowledged = ?3) ORDER BY started DESC, id DESC LIMIT ?4");
  list.bind(1, query.from).bind(2, query.to);
  list.bind(3, query.acknowledged ? std::optional<std::int64_t>(*query.acknowledged ? 1 : 0)
                                  : std::nullopt);
  list.bind(4, static_cast<std::int64_t>(kMaxIncidentsListed));
  std::vector<Incident> found;
  int code;
  while ((code = list.step()) == SQLITE_ROW) {
    found.push_back({list.integer(0),
                     list.integer(1),
                     list.maybe_integer(2),
                     list.text(3),
                     names_of(list.text(4)),
                     list.text(5),
                     list.integer(6) != 0,
                     {}});
  }
  if (code != SQLITE_DONE) return glib::Fail{failure("leer")};
  for (auto& incident : found) {
    auto& notes =
        statement("SELECT at, text FROM incident_notes WHERE incident = ?1 ORDER BY at, rowid");
    notes.bind(1, incident.id);
    while ((code = notes.step()) == SQLITE_ROW)
      incident.notes.push_back({notes.integer(0), notes.text(1)});
    if (code != SQLITE_DONE) return glib::Fail{failure("leer")};
  }
  return found;
}

Result<RecordedDeploys> HistoryDb::record_deploys(const std::vector<DeployOutcome>& outcomes,
                                                  std::int64_t now) {
  Transaction transaction(db_);
  if (!transaction.began()) return glib::Fail{failure("escribir")};
  RecordedDeploys recorded;
  for (const auto& outcome : outcomes) {
    auto& find = statement(
        "SELECT state, ready, project FROM deploys WHERE provider = ?1 AND account = ?2 AND id = "
        "?3");
    find.bind(1, outcome.provider).bind(2, outcome.account).bind(3, outcome.id);
    const int code = find.step();
    if (code == SQLITE_DONE) {
      auto& add = statement(
          "INSERT INTO deploys(provider, account, id, project, state, created, ready, first_seen) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
      add.bind(1, outcome.provider).bind(2, outcome.account).bind(3, outcome.id);
      add.bind(4, outcome.project).bind(5, outcome.state).bind(6, outcome.created);
      add.bind(7, outcome.ready).bind(8, now);
      if (add.step() != SQLITE_DONE) return glib::Fail{failure("escribir")};
      ++recorded.added;
      continue;
    }
    if (code != SQLITE_ROW) return glib::Fail{failure("leer")};
    // A poll that no longer carries the ready time keeps the one seen before.
    const auto ready = outcome.ready ? outcome.ready : find.maybe_integer(1);
    if (find.text(0) == outcome.state && find.maybe_integer(1) == ready &&
        find.text(2) == outcome.project)
      continue;
    auto& update = statement(
        "UPDATE deploys SET state = ?4, ready = ?5, project = ?6 "
        "WHERE provider = ?1 AND account = ?2 AND id = ?3");
    update.bind(1, outcome.provider).bind(2, outcome.account).bind(3, outcome.id);
    update.bind(4, outcome.state).bind(5, ready).bind(6, outcome.project);
    if (update.step() != SQLITE_DONE) return glib::Fail{failure("escribir")};
    ++recorded.updated;
  }
  if (!transaction.commit()) return glib::Fail{failure("escribir")};
  return recorded;
}

Result<std::vector<DeployOutcome>> HistoryDb::deploys(const DeployQuery& query) {
  auto& list = statement(
      "SELECT provider, account, project, id, state, created, ready, first_seen FROM deploys "
      "WHERE (?1 IS NULL OR provider = ?1) AND (?2 IS NULL OR account = ?2) "
      "AND (?3 IS NULL OR project = ?3) AND (?4 IS NULL OR created >= ?4) "
      "AND (?5 IS NULL OR created < ?5) ORDER BY created, id LIMIT ?6");
  const auto bind_text = [&list](int index, const std::optional<std::string>& value) {
    if (value) list.bind(index, *value);
  };
  bind_text(1, query.provider);
  bind_text(2, query.account);
  bind_text(3, query.project);
  list.bind(4, query.from).bind(5, query.to);
  list.bind(6, static_cast<std::int64_t>(kMaxDeploysListed));
  std::vector<DeployOutcome> found;
  int code;
  while ((code = list.step()) == SQLITE_ROW) {
    found.push_back({list.text(0), list.text(1), list.text(2), list.text(3), list.text(4),
                     list.integer(5), list.maybe_integer(6), list.integer(7)});
  }
  if (code != SQLITE_DONE) return glib::Fail{failure("leer")};
  return found;
}

}  // namespace torvane::history

#include "history/history_service.hpp"

#include <glib.h>

#include <optional>
#include <string>
#include <utility>

#include "glib/callback.hpp"
#include "history/history_args.hpp"
#include "history/history_csv.hpp"
#include "history/history_db.hpp"

namespace torvane::history {

namespace fs = std::filesystem;
using bridge::Reply;
using bridge::Respond;

namespace {

// Retention runs at most this often, after a write: it walks every node.
constexpr std::int64_t kPruneEveryMs = kHourMs;

std::int64_t wall_clock_ms() { return g_get_real_time() / 1000; }

}  // namespace

fs::path user_history_file() {
  return fs::path(g_get_user_data_dir()) / "torvane" / "history.sqlite3";
}

// What the worker owns; the main thread touches only `pool`.
struct HistoryState {
  fs::path file;
  HistoryService::Clock clock;
  GThreadPool* pool = nullptr;
  std::unique_ptr<HistoryDb> db;
  std::optional<std::string> open_error;
  std::optional<std::string> notice;
  std::int64_t pruned_at = 0;
};

namespace {

using Work = std::function<Reply(HistoryState&, HistoryDb&)>;

struct Job {
  std::shared_ptr<HistoryState> state;
  Work work;
  Respond respond;
  Reply outcome = bridge::success();
};

// The file is opened by the first job, on the worker: the integrity check reads all of it.
HistoryDb* ensure_open(HistoryState& state) {
  if (state.db || state.open_error) return state.db.get();
  std::optional<OpenNotice> notice;
  auto opened = HistoryDb::open(state.file, state.clock(), notice);
  if (!opened) {
    state.open_error = std::move(opened).error();
    return nullptr;
  }
  state.db = std::move(opened).value();
  if (notice)
    state.notice = "El historial estaba dañado: se apartó como " +
                   notice->moved_to.filename().string() + " y se empezó uno nuevo";
  return state.db.get();
}

Reply run(HistoryState& state, const Work& work) {
  HistoryDb* db = ensure_open(state);
  if (!db) return bridge::failure(*state.open_error);
  Reply reply = work(state, *db);
  db->release_statements();
  return reply;
}

void on_worker(gpointer data, gpointer) {
  auto* job = static_cast<Job*>(data);
  job->outcome = run(*job->state, job->work);
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto job = glib::take_from_callback<Job>(data);
        if (job->respond) job->respond(std::move(job->outcome));
        return G_SOURCE_REMOVE;
      },
      job, nullptr);
}

void queue(const std::shared_ptr<HistoryState>& state, Work work, Respond respond) {
  if (!state->pool) {
    respond(bridge::failure("El historial no está disponible: el programa se está cerrando"));
    return;
  }
  auto job = std::make_unique<Job>(Job{state, std::move(work), std::move(respond)});
  g_thread_pool_push(state->pool, glib::hand_to_callback(std::move(job)), nullptr);
}

template <class T>
Reply answer_or_failure(glib::Result<T> result, auto make_answer) {
  if (!result) return bridge::failure(std::move(result).error());
  return bridge::success(make_answer(std::move(result).value()));
}

Json optional_json(const auto& value) { return value ? Json(*value) : Json(nullptr); }

Json series_json(const std::vector<SeriesBucket>& buckets) {
  Json list = Json::array();
  for (const auto& bucket : buckets)
    list.push_back({{"at", bucket.at},
                    {"count", bucket.count},
                    {"failures", bucket.failures},
                    {"p50", optional_json(bucket.p50)},
                    {"p95", optional_json(bucket.p95)}});
  return list;
}

Json spans_json(const std::vector<SpanFigures>& spans) {
  Json list = Json::array();
  for (const auto& span : spans)
    list.push_back({{"span", span.span},
                    {"count", span.count},
                    {"failures", span.failures},
                    {"uptime", optional_json(span.uptime)},
                    {"p50", optional_json(span.p50)},
                    {"p95", optional_json(span.p95)}});
  return list;
}

Json incidents_json(const std::vector<Incident>& incidents) {
  Json list = Json::array();
  for (const auto& incident : incidents) {
    Json notes = Json::array();
    for (const auto& note : incident.notes) notes.push_back({{"at", note.at}, {"text", note.text}});
    list.push_back({{"id", incident.id},
                    {"started", incident.started},
                    {"ended", optional_json(incident.ended)},
                    {"root", incident.root},
                    {"affected", incident.affected},
                    {"cause", incident.cause},
                    {"acknowledged", incident.acknowledged},
                    {"notes", std::move(notes)}});
  }
  return list;
}

Json deploys_json(const std::vector<DeployOutcome>& deploys) {
  Json list = Json::array();
  for (const auto& deploy : deploys)
    list.push_back({{"provider", deploy.provider},
                    {"account", deploy.account},
                    {"project", deploy.project},
                    {"id", deploy.id},
                    {"state", deploy.state},
                    {"createdAt", deploy.created},
                    {"readyAt", optional_json(deploy.ready)},
                    {"firstSeen", deploy.first_seen}});
  return list;
}

// Text strings from the page and the stored file may hold bytes that are not UTF-8: they are
// replaced rather than failing the answer's serialisation later.
Reply sanitized(Reply reply) {
  if (!reply) return reply;
  auto answer = std::move(reply).value();
  answer.json = Json::parse(answer.json.dump(-1, ' ', false, Json::error_handler_t::replace));
  return answer;
}

Reply after_write(HistoryState& state, HistoryDb& db, glib::Result<void> written) {
  if (!written) return bridge::failure(std::move(written).error());
  const auto now = state.clock();
  if (now - state.pruned_at >= kPruneEveryMs) {
    state.pruned_at = now;
    // A failed pruning is tried again at the next write; the write itself went through.
    (void)db.prune(now);
  }
  return bridge::success();
}

Reply not_found(std::int64_t id) {
  return bridge::failure("No existe el incidente " + std::to_string(id));
}

Reply changed(glib::Result<bool> done, std::int64_t id) {
  if (!done) return bridge::failure(std::move(done).error());
  return done.value() ? bridge::success() : not_found(id);
}

// Reads the command's arguments with `read`, then queues `work` with what they gave.
template <class Read, class Then>
bridge::Handler handler(const std::shared_ptr<HistoryState>& state, Read read, Then then) {
  return [state, read, then](const Json& args, Respond respond) {
    auto parsed = read(args);
    if (!parsed) {
      respond(bridge::failure(std::move(parsed).error()));
      return;
    }
    queue(
        state,
        [value = std::move(parsed).value(), then](HistoryState& state, HistoryDb& db) {
          return sanitized(then(state, db, value));
        },
        std::move(respond));
  };
}

Reply export_of(HistoryDb& db, const ExportQuery& query) {
  const auto csv = [](auto make_text) {
    return [make_text](const auto& rows) { return Json{{"csv", make_text(rows)}}; };
  };
  switch (query.kind) {
    case ExportKind::series:
      if (!query.series)
        return bridge::failure(
            "Para exportar una serie hacen falta workflow, node, from, to y step");
      return answer_or_failure(
          db.series(*query.series),
          csv([&node = query.series->node, step = query.series->step](const auto& buckets) {
            return series_csv(node, step, buckets);
          }));
    case ExportKind::incidents:
      return answer_or_failure(db.incidents(query.incidents),
                               csv([](const auto& rows) { return incidents_csv(rows); }));
    case ExportKind::deploys:
      return answer_or_failure(db.deploys(query.deploys),
                               csv([](const auto& rows) { return deploys_csv(rows); }));
  }
  return bridge::failure("Exportación desconocida");
}

}  // namespace

HistoryService::HistoryService() : HistoryService(user_history_file(), wall_clock_ms) {}

HistoryService::HistoryService(fs::path file, Clock clock)
    : state_(std::make_shared<HistoryState>()) {
  state_->file = std::move(file);
  state_->clock = std::move(clock);
  // One exclusive thread: SQLite's connection is used from it alone, and calls keep their order.
  state_->pool = g_thread_pool_new(on_worker, nullptr, 1, TRUE, nullptr);
  // Open (and check) the file now, so a damaged file is found before the page asks.
  queue(
      state_, [](HistoryState&, HistoryDb&) { return bridge::success(); }, nullptr);
}

HistoryService::~HistoryService() {
  // Writes already asked for are finished first.
  g_thread_pool_free(std::exchange(state_->pool, nullptr), FALSE, TRUE);
}

void HistoryService::register_operations(bridge::CommandRegistry& registry) {
  const auto add = [&](std::string_view operation, bridge::Handler handler) {
    registry.add_service_operation("history", operation, std::move(handler));
  };
  add("append",
      handler(state_, read_append,
              [](HistoryState& state, HistoryDb& db, const std::vector<CheckResult>& results) {
                return after_write(state, db, db.append(results));
              }));
  add("import",
      handler(state_, read_import,
              [](HistoryState& state, HistoryDb& db, const std::vector<ImportedBucket>& buckets) {
                return after_write(state, db, db.import(buckets));
              }));
  add("series", handler(
                    state_, [](const Json& args) { return read_series("history.series", args); },
                    [](HistoryState&, HistoryDb& db, const SeriesQuery& query) {
                      return answer_or_failure(db.series(query), [](const auto& buckets) {
                        return Json{{"buckets", series_json(buckets)}};
                      });
                    }));
  add("uptime", handler(state_, read_uptime,
                        [](HistoryState& state, HistoryDb& db, const UptimeQuery& query) {
                          return answer_or_failure(
                              db.uptime(query.node, query.spans, state.clock()),
                              [](const auto& spans) {
                                return Json{{"spans", spans_json(spans)}};
                              });
                        }));
  add("incidents",
      handler(
          state_, [](const Json& args) { return read_incident_query("history.incidents", args); },
          [](HistoryState&, HistoryDb& db, const IncidentQuery& query) {
            return answer_or_failure(db.incidents(query), [](const auto& incidents) {
              return Json{{"incidents", incidents_json(incidents)}};
            });
          }));
  add("incident_open", handler(state_, read_incident_open,
                               [](HistoryState&, HistoryDb& db, const IncidentOpening& opening) {
                                 return answer_or_failure(db.open_incident(opening),
                                                          [](std::int64_t id) {
                                                            return Json{{"id", id}};
                                                          });
                               }));
  add("incident_close", handler(state_, read_incident_close,
                                [](HistoryState&, HistoryDb& db, const IncidentChange& change) {
                                  return changed(db.close_incident(change.id, change.at),
                                                 change.id);
                                }));
  add("incident_ack",
      handler(state_, read_incident_ack,
              [](HistoryState&, HistoryDb& db, const IncidentChange& change) {
                return changed(db.acknowledge_incident(change.id, change.acknowledged), change.id);
              }));
  add("incident_note",
      handler(state_, read_incident_note,
              [](HistoryState&, HistoryDb& db, const IncidentChange& change) {
                return changed(db.add_note(change.id, {change.at, change.text}), change.id);
              }));
  add("record_deploys",
      handler(state_, read_record_deploys,
              [](HistoryState& state, HistoryDb& db, const std::vector<DeployOutcome>& outcomes) {
                return answer_or_failure(
                    db.record_deploys(outcomes, state.clock()), [](RecordedDeploys recorded) {
                      return Json{{"added", recorded.added}, {"updated", recorded.updated}};
                    });
              }));
  add("deploys",
      handler(
          state_, [](const Json& args) { return read_deploy_query("history.deploys", args); },
          [](HistoryState&, HistoryDb& db, const DeployQuery& query) {
            return answer_or_failure(db.deploys(query), [](const auto& deploys) {
              return Json{{"deploys", deploys_json(deploys)}};
            });
          }));
  add("export",
      handler(state_, read_export, [](HistoryState&, HistoryDb& db, const ExportQuery& query) {
        return export_of(db, query);
      }));
  add("notice", [state = state_](const Json&, Respond respond) {
    queue(
        state,
        [](HistoryState& state, HistoryDb&) {
          return bridge::success(Json{{"message", optional_json(std::exchange(state.notice, {}))}});
        },
        std::move(respond));
  });
}

}  // namespace torvane::history

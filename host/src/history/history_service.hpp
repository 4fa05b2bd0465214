// The "history" service: check results, incidents and deployment outcomes kept for months in one
// SQLite file, $XDG_DATA_HOME/torvane/history.sqlite3. Every call is answered from one worker
// thread that owns the only connection, in the order the calls came, and its answer is handed
// back on the main loop: a slow disk or a long query never holds up the window.
//   history.append {results}          history.import {buckets}      → null
//   history.series {workflow, node, from, to, step}                 → {buckets}
//   history.uptime {workflow, node, spans}                          → {spans}
//   history.incidents {from?, to?, acknowledged?}                   → {incidents}
//   history.incident_open/close/ack/note                            → {id} / null
//   history.record_deploys {outcomes}                               → {added, updated}
//   history.deploys {provider?, account?, project?, from?, to?}     → {deploys}
//   history.export {kind, …the query of that kind}                  → {csv}
//   history.notice {}   → {message}: what opening found (a damaged file moved aside), once
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "bridge/command_registry.hpp"

namespace torvane::history {

// $XDG_DATA_HOME/torvane/history.sqlite3
std::filesystem::path user_history_file();

struct HistoryState;

class HistoryService {
 public:
  using Clock = std::function<std::int64_t()>;  // ms since the epoch
  HistoryService();
  HistoryService(std::filesystem::path file, Clock clock);
  ~HistoryService();
  HistoryService(const HistoryService&) = delete;
  HistoryService& operator=(const HistoryService&) = delete;

  void register_operations(bridge::CommandRegistry& registry);

 private:
  std::shared_ptr<HistoryState> state_;
};

}  // namespace torvane::history

// The history's commands through the registry, as the page calls them: answers come back on the
// main loop from the worker, the page's arguments are bounded and checked, exports are CSV a
// spreadsheet reads safely, and a damaged file is told once.
#include "history/history_service.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "bridge/command_registry.hpp"
#include "history/history_args.hpp"
#include "support/scratch_dir.hpp"

namespace torvane::history {
namespace {

using bridge::Json;
using bridge::Reply;

constexpr std::int64_t kNow = 1'750'000'000'000;

struct Host {
  explicit Host(const std::filesystem::path& file) : service(file, [] { return kNow; }) {
    service.register_operations(registry);
  }
  Reply call(const std::string& name, const Json& args) {
    std::optional<Reply> answer;
    registry.dispatch({"history." + name.substr(name.find('.') + 1)}, name, args,
                      [&](Reply reply) { answer = std::move(reply); });
    while (!answer) g_main_context_iteration(nullptr, TRUE);
    return std::move(*answer);
  }
  Json ok(const std::string& name, const Json& args) {
    auto reply = call(name, args);
    EXPECT_TRUE(reply.ok()) << name << ": " << (reply ? "" : reply.error());
    return reply ? reply->json : Json();
  }

  bridge::CommandRegistry registry;
  HistoryService service;
};

Json result(std::int64_t at, bool ok, double latency) {
  return {{"workflow", "wf"}, {"node", "=api"}, {"at", at}, {"ok", ok}, {"latencyMs", latency}};
}

TEST(HistoryCommands, AppendedResultsOutliveTheServiceAndExportAsSafeCsv) {
  torvane::testing::ScratchDir folder{"history-service-XXXXXX"};
  const auto file = folder / "history.sqlite3";
  {
    Host host(file);
    EXPECT_TRUE(host.ok("history.append",
                        {{"results", Json::array({result(kNow - 80 * 86'400'000LL, false, 900),
                                                  result(kNow - 1000, true, 40)})}})
                    .is_null());
  }
  Host host(file);
  const Json spans = host.ok(
      "history.uptime", {{"workflow", "wf"}, {"node", "=api"}, {"spans", {"24h", "90d"}}})["spans"];
  EXPECT_EQ(spans, Json::parse(R"([
    {"span": "24h", "count": 1, "failures": 0, "uptime": 100.0, "p50": 46, "p95": 46},
    {"span": "90d", "count": 2, "failures": 1, "uptime": 50.0, "p50": 46, "p95": 1024}])"));

  const Json csv = host.ok("history.export", {{"kind", "series"},
                                              {"workflow", "wf"},
                                              {"node", "=api"},
                                              {"from", kNow - 3'600'000},
                                              {"to", kNow},
                                              {"step", "hour"}});
  EXPECT_EQ(csv["csv"],
            "workflow,node,step,start,checks,failures,uptime_percent,p50_ms,p95_ms\n"
            "wf,'=api,hour,2025-06-15T15:00:00Z,1,0,100.00,46,46\n");
}

TEST(HistoryCommands, IncidentsAndTheirNotesRoundTripAndExport) {
  torvane::testing::ScratchDir folder{"history-incidents-XXXXXX"};
  Host host(folder / "history.sqlite3");
  const Json opened = host.ok(
      "history.incident_open",
      {{"root", "node:wf:db"}, {"affected", {"node:wf:db"}}, {"cause", "HTTP 503"}, {"at", kNow}});
  const auto id = opened["id"].get<std::int64_t>();
  host.ok("history.incident_note",
          {{"incident", id}, {"text", "pool, then \"cache\"\nok"}, {"at", kNow}});
  host.ok("history.incident_ack", {{"incident", id}, {"acknowledged", true}});
  host.ok("history.incident_close", {{"incident", id}, {"at", kNow + 60'000}});
  EXPECT_EQ(host.call("history.incident_close", {{"incident", id + 1}, {"at", kNow}}).error(),
            "No existe el incidente " + std::to_string(id + 1));

  const Json listed = host.ok("history.incidents", {{"acknowledged", true}})["incidents"];
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["ended"], kNow + 60'000);
  EXPECT_EQ(listed[0]["notes"][0]["text"], "pool, then \"cache\"\nok");
  EXPECT_EQ(host.ok("history.export", {{"kind", "incidents"}})["csv"],
            "id,started,ended,root,affected,cause,acknowledged,notes\n" + std::to_string(id) +
                ",2025-06-15T15:06:40Z,2025-06-15T15:07:40Z,node:wf:db,node:wf:db,HTTP 503,yes,"
                "\"2025-06-15T15:06:40Z pool, then \"\"cache\"\"\nok\"\n");
}

TEST(HistoryCommands, RefuseWhatThePageShouldNotSend) {
  torvane::testing::ScratchDir folder{"history-hostile-XXXXXX"};
  Host host(folder / "history.sqlite3");
  const Json base = {{"workflow", "wf"}, {"node", "api"}};
  const auto with = [&base](Json extra) {
    Json args = base;
    args.update(extra);
    return args;
  };
  Json many = Json::array();
  for (std::size_t i = 0; i <= kMaxResultsPerAppend; ++i) many.push_back(result(kNow, true, 1));
  struct Case {
    const char* command;
    Json args;
    std::string text;
  };
  const Case cases[] = {
      {"history.append",
       {{"results", many}},
       "invalid args `results` for command `history.append`: more than 5000 items"},
      {"history.append",
       {{"results", {7}}},
       "invalid args `results` for command `history.append`: item 0:  is not an object"},
      {"history.append",
       {{"results", {{{"workflow", "w"}, {"node", "n"}, {"ok", true}}}}},
       "invalid args `results` for command `history.append`: item 0: at is missing"},
      {"history.append",
       {{"results", {{{"workflow", "w"}, {"node", "n"}, {"ok", true}, {"at", -5}}}}},
       "invalid args `results` for command `history.append`: item 0: at invalid type: number, "
       "expected a time in milliseconds"},
      {"history.append",
       {{"results",
         {{{"workflow", "w"}, {"node", "n"}, {"ok", true}, {"at", 1}, {"latencyMs", "fast"}}}}},
       "invalid args `results` for command `history.append`: item 0: latencyMs expected a number "
       "of milliseconds"},
      {"history.append",
       {{"results",
         {{{"workflow", std::string(kMaxNameBytes + 1, 'w')},
           {"node", "n"},
           {"ok", true},
           {"at", 1}}}}},
       "invalid args `results` for command `history.append`: item 0: workflow longer than 512 "
       "bytes"},
      {"history.series", with({{"from", kNow}, {"to", kNow - 1}, {"step", "hour"}}),
       "invalid args `to` for command `history.series`: before from"},
      {"history.series", with({{"from", 0}, {"to", kNow}, {"step", "minute"}}),
       "invalid args `to` for command `history.series`: more than 10000 steps"},
      {"history.series", with({{"from", 0}, {"to", 1}, {"step", "week; DROP TABLE nodes"}}),
       "invalid args `step` for command `history.series`: expected one of minute, hour, day"},
      {"history.uptime", with({{"spans", {"24h", "2y"}}}),
       "invalid args `spans` for command `history.uptime`: expected a list of 24h, 7d, 30d, 90d, "
       "365d"},
      {"history.incident_ack",
       {{"incident", 0}, {"acknowledged", true}},
       "invalid args `incident` for command `history.incident_ack`: invalid type: number, "
       "expected an incident id"},
      {"history.incident_note",
       {{"incident", 1}, {"text", std::string(kMaxNoteBytes + 1, 'x')}, {"at", 1}},
       "invalid args `text` for command `history.incident_note`: longer than 4000 bytes"},
      {"history.export",
       {{"kind", "series"}, {"node", "api"}},
       "Para exportar una serie hacen falta workflow, node, from, to y step"},
      {"history.export",
       {{"kind", "sql"}},
       "invalid args `kind` for command `history.export`: expected one of series, incidents, "
       "deploys"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump().substr(0, 200));
    auto reply = host.call(c.command, c.args);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), c.text);
  }
  // Text that is not UTF-8 is stored and answered with replacement characters, never a failure.
  host.ok("history.incident_open",
          {{"root", "r"}, {"affected", Json::array()}, {"cause", "\xff\xfe"}, {"at", kNow}});
  EXPECT_EQ(host.ok("history.incidents", Json::object())["incidents"][0]["cause"],
            "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(HistoryCommands, ADamagedFileIsToldOnce) {
  torvane::testing::ScratchDir folder{"history-notice-XXXXXX"};
  const auto file = folder / "history.sqlite3";
  std::ofstream(file) << std::string(4096, 'x');
  Host host(file);
  EXPECT_EQ(host.ok("history.notice", Json::object())["message"],
            "El historial estaba dañado: se apartó como "
            "history.sqlite3.damaged-20250615T150640Z y se empezó uno nuevo");
  EXPECT_TRUE(host.ok("history.notice", Json::object())["message"].is_null());
  EXPECT_TRUE(std::filesystem::exists(folder / "history.sqlite3.damaged-20250615T150640Z"));
}

}  // namespace
}  // namespace torvane::history

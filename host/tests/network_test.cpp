// The network state for the page: the change filter from a table, and network.watch through the
// bridge in a real view (run inside headless-session.sh), with the monitor's signal sent by the
// test since the machine's network cannot be switched off here.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/network_service.hpp"
#include "support/page_in_view.hpp"

namespace torvane::services {
namespace {

using bridge::Json;
using bridge::Reply;

TEST(OnlineState, OnlyChangesCount) {
  struct Case {
    bool start;
    // Both lists have one entry per report: changed[i] is what report() must return for
    // reports[i].
    std::vector<bool> reports;
    std::vector<bool> changed;
  };
  // In the second row the start is online: the first false is a change, the second repeats it, and
  // true changes back, giving true, false, true.
  const Case cases[] = {
      {true, {true, true}, {false, false}},
      {true, {false, false, true}, {true, false, true}},
      {false, {true, false, false, true, true}, {true, true, false, true, false}},
  };
  for (const auto& c : cases) {
    OnlineState state(c.start);
    std::vector<bool> changed;
    for (bool online : c.reports) {
      changed.push_back(state.report(online));
      // The state equals the latest report even when that report was no change.
      EXPECT_EQ(state.online(), online);
    }
    EXPECT_EQ(changed, c.changed);
  }
}

TEST(NetworkService, RefusesAnythingButAChannel) {
  bridge::CommandRegistry registry;
  NetworkService service(std::make_shared<bridge::PageTarget>());
  service.register_operations(registry);
  const std::string prefix = "invalid args `channel` for command `network.watch`: ";
  for (const auto& [args, error] : std::vector<std::pair<Json, std::string>>{
           {Json::object(), prefix + "command network.watch missing required key channel"},
           {Json("channel"), prefix + "command network.watch missing required key channel"},
           {{{"channel", 3}}, prefix + "expected a channel"},
           {{{"channel", {{"__channel__", 1}, {"extra", 2}}}}, prefix + "expected a channel"},
       }) {
    std::optional<Reply> answer;
    registry.dispatch({"network.watch"}, "network.watch", args,
                      [&](Reply outcome) { answer = std::move(outcome); });
    ASSERT_TRUE(answer.has_value()) << "answered at once";
    EXPECT_FALSE(answer->ok());
    EXPECT_EQ(answer->error(), error) << args.dump();
  }
}

TEST(NetworkWatch, AnswersTheStateNowThenSendsOnlyChanges) {
  if (!testing::PageInView::available()) GTEST_SKIP() << "needs headless-session.sh";
  bridge::CommandRegistry registry;
  auto page = std::make_shared<bridge::PageTarget>();
  NetworkService service(page);
  service.register_operations(registry);
  testing::PageInView view(registry, {"network.watch"}, page);
  view.load();

  // GIO hands out one shared monitor per process, so a signal emitted on it here reaches handlers
  // connected anywhere in the host.
  GNetworkMonitor* monitor = g_network_monitor_get_default();
  // The machine may be online or offline, so the expectations are built from now and !now.
  const bool now = g_network_monitor_get_network_available(monitor);
  // Each watch gets its own array and channel. The invoke's answer is the state at that moment;
  // the array collects only the messages sent afterwards.
  const auto watch = [&](const char* list) {
    return view.run(std::string("window.") + list + R"( = [];
      const channel = new window.__TORVANE__.Channel((m) => window.)" +
                    list +
                    R"(.push(m.online));
      return JSON.stringify(await window.__TORVANE__.invoke("network.watch", { channel }));)");
  };
  const auto report = [&](bool online) {
    // The claimed state travels as the signal's argument. Emitting does not alter the monitor's
    // own property, which still reads as before.
    g_signal_emit_by_name(monitor, "network-changed", static_cast<gboolean>(online));
  };
  EXPECT_EQ(watch("first"), Json({{"online", now}}).dump());

  report(now);  // the monitor repeats itself
  report(!now);
  report(!now);
  report(now);
  // If now is true, the reports are true, false, false, true, and only the third-from-last and the
  // last are changes: [false, true].
  const std::string expected = Json::array({!now, now}).dump();
  EXPECT_EQ(view.run_until("return JSON.stringify(first)", expected), expected);

  // A later watch (a reloaded page) takes the messages over.
  EXPECT_EQ(watch("second"), Json({{"online", now}}).dump());
  // The last report was now, so this one counts as a change and must reach the second channel.
  report(!now);
  const std::string after = Json::array({!now}).dump();
  EXPECT_EQ(view.run_until("return JSON.stringify(second)", after), after);
  // Read after second has its message, so a copy sent to the first channel would show here.
  EXPECT_EQ(view.run("return JSON.stringify(first)"), expected);
}

}  // namespace
}  // namespace torvane::services

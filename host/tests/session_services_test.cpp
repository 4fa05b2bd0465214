// The desktop session's services for the document: the start-at-login entry in a folder of the
// test's own, and the sleep watch against a stand-in logind on a private bus of its own, reached
// the way the program reaches the system bus.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "services/autostart_service.hpp"
#include "services/power_service.hpp"
#include "support/page_in_view.hpp"
#include "support/scratch_dir.hpp"

namespace torvane::services {
namespace {

using bridge::Json;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string exec_line(const std::string& entry) {
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("Exec=")) return line.substr(5);
  return {};
}

TEST(AutostartCommand, StartsThisVeryProgram) {
  struct Case {
    const char* what;
    LaunchFacts facts;
    std::string command;
  };
  const std::vector<Case> cases{
      {"installed entry of this program, field codes dropped",
       {"/bin/true", "true %U --flag", "/bin/true"},
       "true --flag"},
      {"installed entry of another program", {"/bin/true", "false", "/bin/false"}, "/bin/true"},
      {"entry naming nothing on PATH", {"/bin/true", "nowhere", ""}, "/bin/true"},
      {"no entry: the build in its tree",
       {"/src/build/torvane", std::nullopt, ""},
       "/src/build/torvane"},
      {"a path a desktop entry must quote",
       {"/opt/my \"tools\"/100%/t$", std::nullopt, ""},
       R"("/opt/my \"tools\"/100%%/t\$")"},
  };
  for (const Case& c : cases) EXPECT_EQ(launch_command(c.facts), c.command) << c.what;
}

TEST(AutostartEntry, WrittenWithHiddenReadBackAndRemoved) {
  testing::ScratchDir config("autostart-XXXXXX");
  const auto folder = config / "autostart";
  AutostartService service("dev.torvane.Test", folder, "/opt/my tools/torvane");
  const auto file = folder / "dev.torvane.Test.desktop";
  EXPECT_FALSE(service.enabled());

  auto on = service.set(true);
  ASSERT_TRUE(on) << on.error();
  EXPECT_TRUE(on.value());
  const std::string entry = read_file(file);
  EXPECT_EQ(exec_line(entry), R"("/opt/my tools/torvane" --hidden)");
  EXPECT_NE(entry.find("Type=Application"), std::string::npos);
  EXPECT_TRUE(service.enabled());

  // The desktop's own switch turns an entry off without removing it; setting turns it on again.
  for (const char* off : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
    std::ofstream(file) << "[Desktop Entry]\nType=Application\nExec=torvane\n" << off << "\n";
    EXPECT_FALSE(service.enabled()) << off;
  }
  ASSERT_TRUE(service.set(true));
  EXPECT_TRUE(service.enabled());

  for (int twice = 0; twice < 2; ++twice) {
    auto gone = service.set(false);
    ASSERT_TRUE(gone) << gone.error();
    EXPECT_FALSE(gone.value());
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

TEST(AutostartEntry, AFolderThatCannotBeMadeIsSaid) {
  testing::ScratchDir config("autostart-XXXXXX");
  std::ofstream(config / "autostart") << "a file where the folder goes";
  AutostartService service("dev.torvane.Test", config / "autostart", "/bin/true");
  auto on = service.set(true);
  ASSERT_FALSE(on);
  EXPECT_TRUE(on.error().starts_with("No se pudo escribir el inicio automático: ")) << on.error();
  EXPECT_FALSE(service.enabled());
}

// A message bus of the test's own, standing in for the system bus.
class PrivateBus {
 public:
  PrivateBus() {
    daemon_ = g_subprocess_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE, nullptr, "dbus-daemon", "--session",
                               "--nofork", "--print-address=1", nullptr);
    g_autoptr(GDataInputStream) out =
        g_data_input_stream_new(g_subprocess_get_stdout_pipe(daemon_));
    g_autofree char* line = g_data_input_stream_read_line(out, nullptr, nullptr, nullptr);
    address_ = line ? line : "";
  }
  ~PrivateBus() {
    g_subprocess_force_exit(daemon_);
    g_subprocess_wait(daemon_, nullptr, nullptr);
    g_object_unref(daemon_);
  }
  const std::string& address() const { return address_; }

  GDBusConnection* connect() const {
    return g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
  }

 private:
  GSubprocess* daemon_ = nullptr;
  std::string address_;
};

void announce_sleep(GDBusConnection* from, bool sleeping) {
  g_dbus_connection_emit_signal(from, nullptr, "/org/freedesktop/login1",
                                "org.freedesktop.login1.Manager", "PrepareForSleep",
                                g_variant_new("(b)", sleeping), nullptr);
  g_dbus_connection_flush_sync(from, nullptr, nullptr);
}

std::string watch(testing::PageInView& view) {
  return view.run(R"(window.sleeps = [];
    const channel = new window.__TORVANE__.Channel((m) => window.sleeps.push(m.sleeping));
    return JSON.stringify(await window.__TORVANE__.invoke("power.watch", { channel }));)");
}

TEST(PowerWatch, SaysWhereNoLogindCanTell) {
  if (!testing::PageInView::available()) GTEST_SKIP() << "needs headless-session.sh";
  PrivateBus bus;
  testing::ScratchDir nowhere("power-XXXXXX");
  const std::vector<std::string> addresses{"", "unix:path=" + (nowhere / "no-bus").string(),
                                           bus.address()};
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    bridge::CommandRegistry registry;
    auto page = std::make_shared<bridge::PageTarget>();
    PowerService service(page, address);
    service.register_operations(registry);
    testing::PageInView view(registry, {"power.watch"}, page);
    view.load();
    EXPECT_EQ(watch(view), R"({"available":false})");
  }
}

TEST(PowerWatch, SendsLogindsSleepAndWakeOnly) {
  if (!testing::PageInView::available()) GTEST_SKIP() << "needs headless-session.sh";
  PrivateBus bus;
  g_autoptr(GDBusConnection) logind = bus.connect();
  g_autoptr(GVariant) owned = g_dbus_connection_call_sync(
      logind, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", "org.freedesktop.login1", 0u), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  ASSERT_NE(owned, nullptr);
  g_autoptr(GDBusConnection) impostor = bus.connect();

  bridge::CommandRegistry registry;
  auto page = std::make_shared<bridge::PageTarget>();
  PowerService service(page, bus.address());
  service.register_operations(registry);
  testing::PageInView view(registry, {"power.watch"}, page);
  view.load();
  EXPECT_EQ(watch(view), R"({"available":true})");

  // The same signal from anyone but logind is not the machine going to sleep.
  announce_sleep(impostor, true);
  announce_sleep(logind, true);
  announce_sleep(logind, false);
  EXPECT_EQ(view.run_until("return JSON.stringify(sleeps)", "[true,false]"), "[true,false]");
}

}  // namespace
}  // namespace torvane::services

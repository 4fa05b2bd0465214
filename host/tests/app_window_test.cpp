// The pure parts of the program's start: what the command line asks for, and where the main
// window opens given what the last run left and the monitors there are now.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.hpp"
#include "app/web_sandbox.hpp"
#include "app/window_state.hpp"

namespace torvane::app {

// Failures then name the sizes and positions instead of bytes.
void PrintTo(const WindowState& state, std::ostream* out) { *out << format_window_state(state); }

namespace {

TEST(CommandLine, AnswersVersionAndHelpAndRefusesAnythingElse) {
  struct Case {
    std::vector<std::string_view> args;
    LaunchAction action;
    bool hidden;
    std::string refusal;
  };
  const Case cases[] = {
      {{}, LaunchAction::run, false, ""},
      {{"--hidden"}, LaunchAction::run, true, ""},
      {{"--version"}, LaunchAction::print_version, false, ""},
      {{"--hidden", "--help"}, LaunchAction::print_help, false, ""},
      // The first word decides: a shell's `torvane --version --bogus` still says the version.
      {{"--version", "--bogus"}, LaunchAction::print_version, false, ""},
      {{"--bogus", "--version"}, LaunchAction::refuse, false, "unknown option '--bogus'"},
      // GTK's own options are not taken either: the window is the only interface.
      {{"--display=:1"}, LaunchAction::refuse, false, "unknown option '--display=:1'"},
      {{"-h"}, LaunchAction::refuse, false, "unknown option '-h'"},
      {{"https://example.org"},
       LaunchAction::refuse,
       false,
       "unexpected argument 'https://example.org'"},
      {{"-"}, LaunchAction::refuse, false, "unexpected argument '-'"},
  };
  for (const auto& c : cases) {
    const CommandLine line = parse_command_line(c.args);
    const std::string name = c.args.empty() ? "(none)" : std::string(c.args.front());
    EXPECT_EQ(line.action, c.action) << name;
    EXPECT_EQ(line.hidden, c.hidden) << name;
    EXPECT_EQ(line.refusal, c.refusal) << name;
  }
  EXPECT_EQ(version_text("1.2.3"), "Torvane 1.2.3\n");
  const std::string help = help_text("torvane");
  EXPECT_EQ(help.rfind("Usage: torvane [--hidden]\n", 0), 0u) << help;
  for (const char* option : {"--hidden", "--help", "--version"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(WindowState, ReadsWhatItWritesAndNothingDamaged) {
  const WindowState states[] = {
      {1000, 700, WindowPosition{-20, 35}, false},
      {1600, 1200, std::nullopt, true},
  };
  for (const auto& state : states)
    EXPECT_EQ(parse_window_state(format_window_state(state)), state) << format_window_state(state);

  const char* damaged[] = {
      "",
      "{\"width\":1000,\"height\":700",
      "[1000,700]",
      "{\"height\":700,\"maximized\":false}",
      "{\"width\":\"1000\",\"height\":700,\"maximized\":false}",
      "{\"width\":1000.5,\"height\":700,\"maximized\":false}",
      "{\"width\":0,\"height\":700,\"maximized\":false}",
      "{\"width\":1000,\"height\":700,\"maximized\":\"yes\"}",
      "{\"width\":1000,\"height\":99999999999,\"maximized\":false}",
  };
  for (const char* text : damaged) EXPECT_EQ(parse_window_state(text), std::nullopt) << text;
  // A half-known position is no position.
  EXPECT_EQ(parse_window_state("{\"width\":1000,\"height\":700,\"maximized\":false,\"x\":5}"),
            (WindowState{1000, 700, std::nullopt, false}));
}

TEST(WindowState, OpensWithinTheLimitsAndOnAScreenThatIsThere) {
  const WindowRecord record;  // 1200 x 800, between 900 x 600 and 1600 x 1200
  const std::vector<ScreenArea> one_screen{{0, 0, 1920, 1080}};
  const std::vector<ScreenArea> two_screens{{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}};
  struct Case {
    const char* name;
    std::optional<WindowState> saved;
    std::vector<ScreenArea> screens;
    WindowState opens;
  };
  const Case cases[] = {
      {"first start", std::nullopt, one_screen, {1200, 800, std::nullopt, false}},
      {"as it was left",
       WindowState{1000, 700, WindowPosition{100, 80}, true},
       one_screen,
       {1000, 700, WindowPosition{100, 80}, true}},
      {"too small, too large",
       WindowState{400, 5000, WindowPosition{0, 0}, false},
       one_screen,
       {900, 1200, WindowPosition{0, 0}, false}},
      {"on the second screen",
       WindowState{1000, 700, WindowPosition{2000, 100}, false},
       two_screens,
       {1000, 700, WindowPosition{2000, 100}, false}},
      {"the second screen is gone",
       WindowState{1000, 700, WindowPosition{2000, 100}, false},
       one_screen,
       {1000, 700, std::nullopt, false}},
      {"its top edge mostly off to the left",
       WindowState{1000, 700, WindowPosition{-900, 10}, false},
       one_screen,
       {1000, 700, WindowPosition{-900, 10}, false}},
      {"no grip left on the left",
       WindowState{1000, 700, WindowPosition{-990, 10}, false},
       one_screen,
       {1000, 700, std::nullopt, false}},
      {"title bar above the screen",
       WindowState{1000, 700, WindowPosition{10, -5}, false},
       one_screen,
       {1000, 700, std::nullopt, false}},
      {"no position known",
       WindowState{1000, 700, std::nullopt, false},
       one_screen,
       {1000, 700, std::nullopt, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(placement_for(c.saved, record, c.screens), c.opens) << c.name;
}

TEST(WebSandbox, GoesWithoutWhereBubblewrapCannotRun) {
  constexpr uid_t kUser = 1000;
  const SandboxProbe missing = probe_web_sandbox("/nonexistent/bwrap", kUser);
  EXPECT_FALSE(missing.usable);
  EXPECT_NE(missing.reason.find("/nonexistent/bwrap"), std::string::npos) << missing.reason;
  // A bwrap that refuses, in its own words: the last line it wrote is the reason given.
  const SandboxProbe refused = probe_web_sandbox("/bin/false", kUser);
  EXPECT_FALSE(refused.usable);
  EXPECT_EQ(refused.reason,
            "bubblewrap cannot make one here (user namespaces off?): /bin/false failed");
  // Root goes without, whatever bwrap would say: it is not even asked.
  const SandboxProbe root = probe_web_sandbox("/bin/true", 0);
  EXPECT_FALSE(root.usable);
  EXPECT_NE(root.reason.find("root"), std::string::npos) << root.reason;
  EXPECT_TRUE(probe_web_sandbox("/bin/true", kUser).usable);
}

}  // namespace
}  // namespace torvane::app

// The program's few options. The window is the interface: the command line only answers what a
// shell or a package tool asks of any program (its version, its usage) and lets an autostart
// entry start it in the tray.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace torvane::app {

enum class LaunchAction { run, print_version, print_help, refuse };

struct CommandLine {
  LaunchAction action = LaunchAction::run;
  // Start with the window hidden: the tray icon is the only sign of the program.
  bool hidden = false;
  std::string refusal;  // why the arguments were refused (action refuse)
};

inline constexpr int kUsageExitStatus = 2;

// `args` without the program name.
CommandLine parse_command_line(std::span<const std::string_view> args);

std::string version_text(std::string_view version);
std::string help_text(std::string_view program);

}  // namespace torvane::app

#include "app/command_line.hpp"

namespace torvane::app {

CommandLine parse_command_line(std::span<const std::string_view> args) {
  CommandLine line;
  for (std::string_view arg : args) {
    if (arg == "--version") return {LaunchAction::print_version, false, {}};
    if (arg == "--help") return {LaunchAction::print_help, false, {}};
    if (arg == "--hidden") {
      line.hidden = true;
      continue;
    }
    const bool option = arg.size() > 1 && arg.front() == '-';
    return {LaunchAction::refuse, false,
            (option ? "unknown option '" : "unexpected argument '") + std::string(arg) + "'"};
  }
  return line;
}

std::string version_text(std::string_view version) {
  return "Torvane " + std::string(version) + "\n";
}

std::string help_text(std::string_view program) {
  return "Usage: " + std::string(program) +
         " [--hidden]\n"
         "Monitor your deployments on Vercel, Render, Resend, Koyeb and GitHub from one window.\n"
         "\n"
         "  --hidden   start in the tray, with the window hidden\n"
         "  --help     show this help and exit\n"
         "  --version  show the version and exit\n"
         "\n"
         "Everything else is set in the window. Closing it keeps Torvane in the tray;\n"
         "quit from the tray menu.\n";
}

}  // namespace torvane::app

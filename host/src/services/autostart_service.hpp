// The "autostart" service: whether the program starts when the user's session opens, as an XDG
// autostart entry, <autostart dir>/<app id>.desktop, that starts it in the tray (--hidden).
//   autostart.get {} → {enabled}
//   autostart.set {enabled} → {enabled}: the entry written (whole or not at all) or removed;
//     the answer is the state the entry is in afterwards.
// Rejections: "No se pudo escribir el inicio automático: {reason}" and
// "No se pudo quitar el inicio automático: {reason}".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command_registry.hpp"
#include "glib/result.hpp"

namespace torvane::services {

// What decides the command an autostart entry runs.
struct LaunchFacts {
  std::string running_program;  // the absolute path of this process's program
  // The Exec of the installed desktop entry under the application id, if one is installed, and
  // the program it names, found on PATH (empty when it is not there).
  std::optional<std::string> entry_exec;
  std::string entry_program;
};

// The installed entry's command when it starts this very program; otherwise (a build run from
// its tree, another version installed beside it) this program's own path.
std::string launch_command(const LaunchFacts& facts);

// An argument as a desktop entry's Exec takes it: quoted where it holds a reserved character.
std::string exec_argument(std::string_view argument);

// The Exec without its field codes (%U, %f, …): nothing is handed over at login.
std::string without_field_codes(std::string_view exec);

// The entry that starts `command` with --hidden, as the file's text.
std::string autostart_entry(const std::string& command, std::string_view icon);

// Whether an entry's text has the session start it: it parses, and neither Hidden nor the
// desktop's own switch (X-GNOME-Autostart-enabled) turns it off.
bool entry_starts(const std::string& text);

class AutostartService {
 public:
  // `autostart_dir`: the session's autostart folder ($XDG_CONFIG_HOME/autostart);
  // `running_program`: this process's program, absolute.
  AutostartService(std::string app_id, std::filesystem::path autostart_dir,
                   std::string running_program);
  void register_operations(bridge::CommandRegistry& registry);

  bool enabled() const;
  glib::Result<bool> set(bool enabled) const;

 private:
  LaunchFacts launch_facts() const;

  std::string app_id_;
  std::filesystem::path file_;
  std::string running_program_;
};

}  // namespace torvane::services

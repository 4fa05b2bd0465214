#include "services/autostart_service.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <cerrno>
#include <system_error>

namespace torvane::services {

using bridge::Json;
using bridge::Respond;

namespace {

constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view kEscapedInQuotes = "\"`$\\";
constexpr std::string_view kFieldCodes = "fFuUdDnNickvm";
constexpr const char* kGroup = G_KEY_FILE_DESKTOP_GROUP;

std::string write_failed(std::string_view reason) {
  return "No se pudo escribir el inicio automático: " + std::string(reason);
}

std::string remove_failed(std::string_view reason) {
  return "No se pudo quitar el inicio automático: " + std::string(reason);
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code error;
  return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

std::string launch_command(const LaunchFacts& facts) {
  if (facts.entry_exec && same_file(facts.entry_program, facts.running_program))
    return without_field_codes(*facts.entry_exec);
  return exec_argument(facts.running_program);
}

std::string exec_argument(std::string_view argument) {
  const bool quoted = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
  std::string out = quoted ? "\"" : "";
  for (char c : argument) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (quoted && kEscapedInQuotes.find(c) != std::string::npos) out += '\\';
    out += c;
  }
  if (quoted) out += '"';
  return out;
}

std::string without_field_codes(std::string_view exec) {
  std::string out;
  while (!exec.empty()) {
    const auto space = exec.find(' ');
    const std::string_view word = exec.substr(0, space);
    exec = space == std::string_view::npos ? std::string_view{} : exec.substr(space + 1);
    const bool field_code =
        word.size() == 2 && word[0] == '%' && kFieldCodes.find(word[1]) != std::string::npos;
    if (field_code || word.empty()) continue;
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

std::string autostart_entry(const std::string& command, std::string_view icon) {
  g_autoptr(GKeyFile) entry = g_key_file_new();
  g_key_file_set_string(entry, kGroup, G_KEY_FILE_DESKTOP_KEY_TYPE, "Application");
  g_key_file_set_string(entry, kGroup, G_KEY_FILE_DESKTOP_KEY_NAME, "Torvane");
  // The key file's own escaping (of backslashes) goes over the Exec's quoting.
  g_key_file_set_string(entry, kGroup, G_KEY_FILE_DESKTOP_KEY_EXEC,
                        (command + " --hidden").c_str());
  g_key_file_set_string(entry, kGroup, G_KEY_FILE_DESKTOP_KEY_ICON, std::string(icon).c_str());
  g_key_file_set_boolean(entry, kGroup, G_KEY_FILE_DESKTOP_KEY_TERMINAL, FALSE);
  g_key_file_set_boolean(entry, kGroup, "X-GNOME-Autostart-enabled", TRUE);
  g_autofree char* text = g_key_file_to_data(entry, nullptr, nullptr);
  return text;
}

bool entry_starts(const std::string& text) {
  g_autoptr(GKeyFile) entry = g_key_file_new();
  if (!g_key_file_load_from_data(entry, text.data(), text.size(), G_KEY_FILE_NONE, nullptr) ||
      !g_key_file_has_group(entry, kGroup))
    return false;
  // An absent or unreadable switch leaves the entry on, as the session reads it.
  const auto off = [&](const char* key, gboolean off_when) {
    g_autoptr(GError) error = nullptr;
    const gboolean value = g_key_file_get_boolean(entry, kGroup, key, &error);
    return error == nullptr && value == off_when;
  };
  return !off(G_KEY_FILE_DESKTOP_KEY_HIDDEN, TRUE) && !off("X-GNOME-Autostart-enabled", FALSE);
}

AutostartService::AutostartService(std::string app_id, std::filesystem::path autostart_dir,
                                   std::string running_program)
    : app_id_(std::move(app_id)),
      file_(autostart_dir / (app_id_ + ".desktop")),
      running_program_(std::move(running_program)) {}

void AutostartService::register_operations(bridge::CommandRegistry& registry) {
  registry.add_service_operation("autostart", "get", [this](const Json&, Respond respond) {
    respond(bridge::success({{"enabled", enabled()}}));
  });
  registry.add_service_operation("autostart", "set", [this](const Json& args, Respond respond) {
    auto wanted = args.find("enabled");
    if (wanted == args.end() || wanted->is_null())
      return respond(bridge::failure(bridge::missing_arg("autostart.set", "enabled")));
    if (!wanted->is_boolean())
      return respond(bridge::failure(
          bridge::invalid_args("autostart.set", "enabled", "expected true or false")));
    auto done = set(wanted->get<bool>());
    respond(done ? bridge::success({{"enabled", done.value()}}) : bridge::failure(done.error()));
  });
}

bool AutostartService::enabled() const {
  g_autofree char* text = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(file_.c_str(), &text, &size, nullptr)) return false;
  return entry_starts(std::string(text, size));
}

glib::Result<bool> AutostartService::set(bool enabled) const {
  if (!enabled) {
    std::error_code error;
    std::filesystem::remove(file_, error);
    if (error) return glib::Fail{remove_failed(error.message())};
    return false;
  }
  if (g_mkdir_with_parents(file_.parent_path().c_str(), 0700) != 0)
    return glib::Fail{write_failed(g_strerror(errno))};
  const std::string text = autostart_entry(launch_command(launch_facts()), app_id_);
  g_autoptr(GError) error = nullptr;
  // Written beside and renamed over: the session never reads half an entry.
  if (!g_file_set_contents_full(file_.c_str(), text.data(), static_cast<gssize>(text.size()),
                                G_FILE_SET_CONTENTS_CONSISTENT, 0644, &error))
    return glib::Fail{write_failed(error->message)};
  return true;
}

LaunchFacts AutostartService::launch_facts() const {
  LaunchFacts facts{running_program_, std::nullopt, {}};
  g_autoptr(GDesktopAppInfo) entry = g_desktop_app_info_new((app_id_ + ".desktop").c_str());
  if (entry == nullptr) return facts;
  const char* exec = g_app_info_get_commandline(G_APP_INFO(entry));
  if (exec == nullptr) return facts;
  facts.entry_exec = exec;
  g_autofree char* program = g_find_program_in_path(g_app_info_get_executable(G_APP_INFO(entry)));
  if (program) facts.entry_program = program;
  return facts;
}

}  // namespace torvane::services

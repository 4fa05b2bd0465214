// The desktop's notification server for the real-window journeys: owns
// org.freedesktop.Notifications on the session bus, prints "ready" once the name is its own, then
// one JSON line per notification shown ({id, app, summary, body, actions}). Commands on stdin,
// one a line: "click <id>" (the user clicks the notification's body) and "close <id>" (it is
// dismissed). It ends when stdin ends or on SIGTERM/SIGINT.
#include <glib-unix.h>
#include <glib.h>

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "notification_server.hpp"

namespace {

using torvane::testing::NotificationServer;
using torvane::testing::Shown;

struct Command {
  enum class Kind { click, close } kind;
  guint32 id;
};

// Strips the line ending, splits at the first space and needs the whole rest to be a decimal
// number that fits 32 bits. "click 7\n" gives click with id 7, while "click", "click -1" and
// "click  7" with two spaces give nothing.
std::optional<Command> parse_command(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  const auto space = line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const auto verb = line.substr(0, space);
  const auto number = line.substr(space + 1);
  guint32 id = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), id);
  // from_chars stops at the first non-digit without an error, so "7x" is caught only by comparing
  // `end`; a number too large sets `error`.
  if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
  if (verb == "click") return Command{Command::Kind::click, id};
  if (verb == "close") return Command{Command::Kind::close, id};
  return std::nullopt;
}

void print_line(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  // Stdout into a pipe is buffered in blocks, so without the flush a reader waiting for this line
  // would not get it yet.
  std::fflush(stdout);
}

struct Recorder {
  NotificationServer server;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  ~Recorder() { g_main_loop_unref(loop); }
};

gboolean on_stdin(GIOChannel* channel, GIOCondition, gpointer data) {
  auto& recorder = *static_cast<Recorder*>(data);
  g_autofree char* line = nullptr;
  const GIOStatus status = g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr);
  // No complete line has arrived yet, so the watch stays.
  if (status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
  // End of input or a read error ends the program through the loop, so main still cleans up.
  if (status != G_IO_STATUS_NORMAL) {
    g_main_loop_quit(recorder.loop);
    return G_SOURCE_REMOVE;
  }
  const auto command = parse_command(line);
  if (!command) {
    // A bad line is reported and skipped; later commands still work.
    g_printerr("notification_recorder: unknown command: %s", line);
  } else if (command->kind == Command::Kind::click) {
    recorder.server.click(command->id);
  } else {
    recorder.server.close(command->id);
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
  Recorder recorder;
  // The server's constructor has already waited for the name, so false here is final.
  if (!recorder.server.owns_name()) {
    g_printerr("notification_recorder: org.freedesktop.Notifications is not ours\n");
    return 1;
  }
  recorder.server.on_notify = [](guint32 id, const Shown& shown) {
    // An indent of -1 keeps the object on one line, and line breaks inside a body are escaped. The
    // replace handler substitutes invalid UTF-8, where the default would throw out of a GLib
    // callback.
    print_line(nlohmann::json{{"id", id},
                              {"app", shown.app_name},
                              {"summary", shown.summary},
                              {"body", shown.body},
                              {"actions", shown.actions}}
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  };
  auto quit = +[](gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
  };
  // GLib runs `quit` from the main loop and not inside the signal handler, so it may call GLib
  // functions.
  g_unix_signal_add(SIGTERM, quit, recorder.loop);
  g_unix_signal_add(SIGINT, quit, recorder.loop);
  GIOChannel* input = g_io_channel_unix_new(0);
  // G_IO_HUP is watched as well, so that a closed pipe wakes on_stdin even with no data left.
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_stdin,
                 &recorder);
  // Printed last, once the hook, the signals and the stdin watch are in place, so the reader may
  // act on it at once.
  print_line("ready");
  g_main_loop_run(recorder.loop);
  g_io_channel_unref(input);
  return 0;
}

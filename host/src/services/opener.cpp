#include "services/opener.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "bridge/page_scripts.hpp"
#include "glib/callback.hpp"
#include "services/opener_scope.hpp"

namespace torvane::services {

struct OpenerState {
  std::filesystem::path reveal_folder;
  Opener::Clock clock;
  LaunchRate rate;
};

namespace {

using bridge::Json;
using bridge::Reply;
using bridge::Respond;

// Carries the page's reply across an asynchronous launch; one is allocated per launch.
struct LaunchRequest {
  Respond respond;
};

void on_default_launched(GObject*, GAsyncResult* result, gpointer user_data) {
  auto request = glib::take_from_callback<LaunchRequest>(user_data);
  g_autoptr(GError) error = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &error)) {
    request->respond(bridge::success());
  } else {
    request->respond(bridge::failure(error->message));
  }
}

// The page may name a browser instead of the default handler, but not any program: a name
// from the page must not decide what runs on the desktop.
constexpr std::array<std::string_view, 6> kBrowsers{"firefox",       "chromium", "chromium-browser",
                                                    "google-chrome", "epiphany", "xdg-open"};

// The program is started directly with the address as its one argument: no shell sees either.
Reply launch_with(const std::string& program, const std::string& url) {
  if (std::find(kBrowsers.begin(), kBrowsers.end(), program) == kBrowsers.end()) {
    return bridge::failure(
        bridge::invalid_args("opener.open_url", "with", "unknown program " + program));
  }
  g_autofree char* path = g_find_program_in_path(program.c_str());
  if (!path) return bridge::failure("program not found: " + program);
  const char* argv[] = {path, url.c_str(), nullptr};
  g_autoptr(GError) error = nullptr;
  if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                     nullptr, &error)) {
    return bridge::failure(error->message);
  }
  return bridge::success();
}

void launch_default(const std::string& uri, Respond respond) {
  g_app_info_launch_default_for_uri_async(
      uri.c_str(), nullptr, nullptr, on_default_launched,
      glib::hand_to_callback(std::make_unique<LaunchRequest>(std::move(respond))));
}

bool may_launch(OpenerState& state) { return state.rate.admit(state.clock()); }

void open_url(OpenerState& state, const Json& args, Respond respond) {
  static constexpr std::string_view kCommand = "opener.open_url";
  auto read_url = bridge::read_string_arg(args, kCommand, "url");
  if (!read_url) {
    respond(bridge::failure(read_url.error()));
    return;
  }
  const std::string& url = read_url.value();
  if (!opener_may_open(url)) {
    respond(bridge::failure("Not allowed to open url " + url));
    return;
  }
  std::string program;
  const bool with_program = args.contains("with") && !args["with"].is_null();
  if (with_program) {
    auto read_program = bridge::read_string_arg(args, kCommand, "with");
    if (!read_program) {
      respond(bridge::failure(read_program.error()));
      return;
    }
    program = std::move(read_program).value();
  }
  if (!may_launch(state)) {
    respond(bridge::failure(std::string(kTooManyLaunches)));
    return;
  }
  if (with_program) {
    respond(launch_with(program, url));
    return;
  }
  launch_default(url, std::move(respond));
}

// The canonical form of `path` when it names an existing item inside the reveal folder.
std::optional<std::filesystem::path> revealable(const std::string& path,
                                                const std::filesystem::path& folder) {
  if (!g_path_is_absolute(path.c_str())) return std::nullopt;
  std::error_code error;
  const auto item = std::filesystem::canonical(path, error);
  if (error) return std::nullopt;
  const auto root = std::filesystem::canonical(folder, error);
  if (error || !lies_inside(item, root)) return std::nullopt;
  return item;
}

void reveal_item_in_dir(OpenerState& state, const Json& args, Respond respond) {
  static constexpr std::string_view kCommand = "opener.reveal_item_in_dir";
  auto read_path = bridge::read_string_arg(args, kCommand, "path");
  if (!read_path) {
    respond(bridge::failure(read_path.error()));
    return;
  }
  const std::string& path = read_path.value();
  const auto item = revealable(path, state.reveal_folder);
  if (!item) {
    respond(bridge::failure(not_allowed_to_reveal_text(path)));
    return;
  }
  if (!may_launch(state)) {
    respond(bridge::failure(std::string(kTooManyLaunches)));
    return;
  }
  // The folder opens in the desktop's file manager, the same way an address opens in a browser.
  g_autoptr(GFile) folder = g_file_new_for_path(item->parent_path().c_str());
  g_autofree char* uri = g_file_get_uri(folder);
  launch_default(uri, std::move(respond));
}

}  // namespace

std::string not_allowed_to_reveal_text(std::string_view path) {
  return "Not allowed to reveal " + std::string(path) + ": only items in the download folder";
}

Opener::Opener() : Opener(user_download_folder(), g_get_monotonic_time) {}

Opener::Opener(std::filesystem::path reveal_folder, Clock clock)
    : state_(
          std::make_shared<OpenerState>(OpenerState{std::move(reveal_folder), std::move(clock),
                                                    LaunchRate(kLaunchBurst, kLaunchIntervalUs)})) {
}

void Opener::register_operations(bridge::CommandRegistry& registry) {
  registry.add_service_operation("opener", "open_url",
                                 [state = state_](const Json& args, Respond respond) {
                                   open_url(*state, args, std::move(respond));
                                 });
  registry.add_service_operation("opener", "reveal_item_in_dir",
                                 [state = state_](const Json& args, Respond respond) {
                                   reveal_item_in_dir(*state, args, std::move(respond));
                                 });
}

std::string_view Opener::page_script() const { return page::link_interception_script(); }

}  // namespace torvane::services

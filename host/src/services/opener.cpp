/*
 * Opens addresses and folders on the desktop for the page. open_url checks the address with
 * opener_may_open, then either spawns one of the listed programs or asks GIO for the default
 * handler; reveal_item_in_dir turns a path into its folder's URI and takes the GIO route too. GIO
 * launches are answered later from on_default_launched, the other outcomes before the operation
 * returns.
 */
#include "services/opener.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "bridge/page_scripts.hpp"
#include "services/opener_scope.hpp"

namespace torvane::services {

namespace {

using bridge::Json;
using bridge::Outcome;
using bridge::Respond;

// Carries the page's reply across an asynchronous launch; one is allocated per launch.
struct LaunchRequest {
  Respond respond;
};

void on_default_launched(GObject*, GAsyncResult* result, gpointer user_data) {
  // Takes back the ownership given up with release() at the launch, so the request is freed on
  // success and failure alike.
  std::unique_ptr<LaunchRequest> request(static_cast<LaunchRequest*>(user_data));
  g_autoptr(GError) error = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &error)) {
    request->respond(Outcome::success());
  } else {
    request->respond(Outcome::failure(error->message));
  }
}

// The page may name a browser instead of the default handler, but not any program: a name
// from the page must not decide what runs on the desktop.
constexpr std::array<std::string_view, 6> kBrowsers{"firefox",       "chromium", "chromium-browser",
                                                    "google-chrome", "epiphany", "xdg-open"};

// The program is started directly with the address as its one argument: no shell sees either.
Outcome launch_with(const std::string& program, const std::string& url) {
  if (std::find(kBrowsers.begin(), kBrowsers.end(), program) == kBrowsers.end()) {
    return Outcome::failure(
        bridge::invalid_args("opener.open_url", "with", "unknown program " + program));
  }
  // Resolved here because g_spawn_async without G_SPAWN_SEARCH_PATH takes argv[0] as a file path
  // and does not search PATH.
  g_autofree char* path = g_find_program_in_path(program.c_str());
  if (!path) return Outcome::failure("program not found: " + program);
  const char* argv[] = {path, url.c_str(), nullptr};
  g_autoptr(GError) error = nullptr;
  // Success means only that the program started: its exit status is not awaited, and GLib reaps
  // the child.
  if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                     nullptr, &error)) {
    return Outcome::failure(error->message);
  }
  return Outcome::success();
}

void open_url(const Json& args, Respond respond) {
  static constexpr std::string_view kCommand = "opener.open_url";
  std::string url, error;
  if (!bridge::read_string_arg(args, kCommand, "url", url, error)) {
    respond(Outcome::failure(error));
    return;
  }
  // Checked before the handler is chosen, so naming a browser cannot widen what may be opened. It
  // also means the address cannot begin with a dash and be read as an option.
  if (!opener_may_open(url)) {
    respond(Outcome::failure("Not allowed to open url " + url));
    return;
  }
  // A JSON null counts as absent, so {"with": null} goes to the default handler.
  if (args.contains("with") && !args["with"].is_null()) {
    std::string program;
    if (!bridge::read_string_arg(args, kCommand, "with", program, error)) {
      respond(Outcome::failure(error));
      return;
    }
    respond(launch_with(program, url));
    return;
  }
  g_app_info_launch_default_for_uri_async(
      url.c_str(), nullptr, nullptr, on_default_launched,
      std::make_unique<LaunchRequest>(std::move(respond)).release());
}

void reveal_item_in_dir(const Json& args, Respond respond) {
  static constexpr std::string_view kCommand = "opener.reveal_item_in_dir";
  std::string path, error;
  if (!bridge::read_string_arg(args, kCommand, "path", path, error)) {
    respond(Outcome::failure(error));
    return;
  }
  // A relative path would depend on the host's working directory, so it is refused like a missing
  // one. The existence test follows symlinks: a dangling link counts as missing.
  if (!g_path_is_absolute(path.c_str()) || !g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
    respond(Outcome::failure(bridge::invalid_args(kCommand, "path", "no such file: " + path)));
    return;
  }
  // The folder opens in the desktop's file manager, the same way an address opens in a browser.
  g_autofree char* folder = g_path_get_dirname(path.c_str());
  g_autoptr(GFile) file = g_file_new_for_path(folder);
  g_autofree char* uri = g_file_get_uri(file);
  g_app_info_launch_default_for_uri_async(
      uri, nullptr, nullptr, on_default_launched,
      std::make_unique<LaunchRequest>(std::move(respond)).release());
}

}  // namespace

void Opener::register_operations(bridge::CommandRegistry& registry) {
  registry.add_service_operation("opener", "open_url", open_url);
  registry.add_service_operation("opener", "reveal_item_in_dir", reveal_item_in_dir);
}

std::string_view Opener::page_script() const { return page::link_interception_script(); }

}  // namespace torvane::services

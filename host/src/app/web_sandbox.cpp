#include "app/web_sandbox.hpp"

#include <glib.h>

#include <string_view>

namespace torvane::app {

namespace {

// bwrap's last line names the failed step ("bwrap: Creating new namespace failed: ...").
std::string last_line(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  const auto start = text.rfind('\n');
  return std::string(start == std::string_view::npos ? text : text.substr(start + 1));
}

}  // namespace

SandboxProbe probe_web_sandbox(const std::string& bwrap, uid_t uid) {
  if (uid == 0)
    return {false, "run as root, its bubblewrap launcher writes into the system's root folder"};
  // Without the new PID namespace WebKit also asks for: it refuses or admits alike, and its
  // pid 1 would be left as a zombie where the system's own pid 1 reaps nothing (containers).
  const char* argv[] = {bwrap.c_str(),
                        "--unshare-net",
                        "--unshare-ipc",
                        "--unshare-uts",
                        "--die-with-parent",
                        "--ro-bind",
                        "/",
                        "/",
                        "--",
                        "/bin/true",
                        nullptr};
  g_autofree char* errors = nullptr;
  g_autoptr(GError) error = nullptr;
  int status = 0;
  if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
                    nullptr, nullptr, &errors, &status, &error))
    return {false, "bubblewrap cannot make one here: " + bwrap + " cannot run: " + error->message};
  if (!g_spawn_check_wait_status(status, nullptr)) {
    std::string said = last_line(errors ? errors : "");
    return {false, "bubblewrap cannot make one here (user namespaces off?): " +
                       (said.empty() ? bwrap + " failed" : said)};
  }
  return {true, {}};
}

}  // namespace torvane::app

// Process entry: make the standard descriptors safe to use, then hand over to start-up.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.hpp"
#include "app/startup.hpp"
#include "assets/embedded_assets.hpp"

namespace {

// A descriptor closed by whoever started us would otherwise be reused by the first file we open,
// and log output would land in it.
void reopen_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
}

// setenv is not safe once other threads may read the environment, so this runs first.
void configure_environment() {
  // Without a GPU device (virtual machines, remote and headless displays) WebKit's DMA-BUF
  // renderer shows an empty window; its shared-memory path draws the same page. A value the
  // user set wins.
  if (access("/dev/dri", F_OK) != 0) setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
}

}  // namespace

int main(int argc, char** argv) {
  reopen_closed_standard_descriptors();
  using torvane::app::LaunchAction;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto line = torvane::app::parse_command_line(args);
  const std::string program =
      argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string("torvane");
  // Answered before the toolkit starts, so they need no display.
  switch (line.action) {
    case LaunchAction::print_version:
      std::fputs(torvane::app::version_text(TORVANE_VERSION).c_str(), stdout);
      return EXIT_SUCCESS;
    case LaunchAction::print_help:
      std::fputs(torvane::app::help_text(program).c_str(), stdout);
      return EXIT_SUCCESS;
    case LaunchAction::refuse:
      std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.c_str(), line.refusal.c_str(),
                   program.c_str());
      return torvane::app::kUsageExitStatus;
    case LaunchAction::run:
      break;
  }
  configure_environment();
  // A write to a closed pipe then fails with EPIPE instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  return torvane::app::run(argv, line, torvane::assets::embedded_assets());
}

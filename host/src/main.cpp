// Process entry: make the standard descriptors safe to use, then hand over to start-up.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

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

}  // namespace

int main(int, char** argv) {
  reopen_closed_standard_descriptors();
  // A write to a closed pipe then fails with EPIPE instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  return torvane::app::run(argv, torvane::assets::embedded_assets());
}

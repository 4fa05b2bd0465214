/*
 * Prints with an explicit length, since a string_view need not end in NUL, then exits.
 */
#include "app/fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace torvane::app {

void fatal(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::exit(kFatalExitStatus);
}

}  // namespace torvane::app

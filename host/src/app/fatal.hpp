// Start-up failures are fatal: one message on standard error, exit status 101.
#pragma once

#include <string_view>

namespace torvane::app {

inline constexpr int kFatalExitStatus = 101;

[[noreturn]] void fatal(std::string_view message);

}  // namespace torvane::app

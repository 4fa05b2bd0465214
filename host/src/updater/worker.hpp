// Runs slow blocking work (hashing a package, writing it to disk) on the worker pool and the
// follow-up back on the main loop.
#pragma once

#include <functional>

namespace torvane::updater {

// `work` must not throw; `then` runs on the thread-default main context of the caller.
void run_on_worker(std::function<void()> work, std::function<void()> then);

}  // namespace torvane::updater

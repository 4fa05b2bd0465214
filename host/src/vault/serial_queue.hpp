// Runs asynchronous tasks strictly one after the other, in the order they were pushed. A task
// gets a `done` callback and calls it once when its work has finished (possibly from a later
// main-loop iteration); only then does the next task start.
#pragma once

#include <deque>
#include <functional>
#include <memory>

namespace torvane::vault {

class SerialQueue {
 public:
  using Done = std::function<void()>;
  using Task = std::function<void(Done done)>;

  SerialQueue();
  void push(Task task);

 private:
  struct State {
    std::deque<Task> waiting;
    bool running = false;
  };
  // Shared with the `done` callbacks so a task finishing after the queue is gone stays harmless.
  static void run_next(const std::shared_ptr<State>& state);
  std::shared_ptr<State> state_;
};

}  // namespace torvane::vault

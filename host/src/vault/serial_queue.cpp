/*
 * A push onto an idle queue starts its task inside push itself; otherwise the running task's
 * `done` takes the next one from the front.
 */
#include "vault/serial_queue.hpp"

#include <utility>

namespace torvane::vault {

SerialQueue::SerialQueue() : state_(std::make_shared<State>()) {}

void SerialQueue::push(Task task) {
  state_->waiting.push_back(std::move(task));
  if (!state_->running) run_next(state_);
}

void SerialQueue::run_next(const std::shared_ptr<State>& state) {
  if (state->waiting.empty()) {
    state->running = false;
    return;
  }
  state->running = true;
  // Taken off the queue before the call, since a task that finishes at once re-enters run_next
  // from inside it.
  Task task = std::move(state->waiting.front());
  state->waiting.pop_front();
  task([state, called = false]() mutable {
    if (std::exchange(called, true)) return;
    run_next(state);
  });
}

}  // namespace torvane::vault

// The desktop event loop on the main thread, and the ways to end it: an exit with a status
// (the tray's quit) or a restart of the program.
#pragma once

namespace torvane::app {

class EventLoop {
 public:
  // Runs until an exit or restart is requested; returns the requested exit status.
  int run();
  void request_exit(int status);
  void request_restart();
  bool restart_requested() const { return restart_; }

 private:
  void quit();
  int status_ = 0;
  bool restart_ = false;
  bool quit_requested_ = false;
};

}  // namespace torvane::app

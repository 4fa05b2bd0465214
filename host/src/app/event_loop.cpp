/*
 * Wraps the GTK main loop so that a request to end it made before run() is remembered and the loop
 * is never entered.
 */
#include "app/event_loop.hpp"

#include <gtk/gtk.h>

namespace torvane::app {

int EventLoop::run() {
  if (!quit_requested_) gtk_main();
  return status_;
}

void EventLoop::request_exit(int status) {
  status_ = status;
  quit();
}

void EventLoop::request_restart() {
  restart_ = true;
  quit();
}

void EventLoop::quit() {
  if (quit_requested_) return;
  quit_requested_ = true;
  if (gtk_main_level() > 0) gtk_main_quit();
}

}  // namespace torvane::app

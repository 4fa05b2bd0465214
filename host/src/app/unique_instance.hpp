// One program per session: the first start registers the application id on the session bus and
// runs; a later start finds it there, asks it to present its window (unless it was started
// --hidden, which leaves the window as it is) and ends. Two documents on one profile would be
// two writers of one local storage.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

#include "glib/gobject_ptr.hpp"

namespace torvane::app {

class UniqueInstance {
 public:
  enum class Role {
    primary,  // this process runs the program
    remote,   // another process runs it; this one only hands over and ends
    alone,    // no session bus: this process runs without uniqueness
  };

  // Registers `app_id` on the session bus. `unique` false: never negotiates, for automation
  // builds, whose runs a driver starts and ends on its own (one outliving its driver must not
  // take the next run's place). A plain GApplication: GtkApplication warns when it is let go
  // without g_application_run, and the toolkit's loop here is gtk_main.
  UniqueInstance(const std::string& app_id, bool unique);
  UniqueInstance(const UniqueInstance&) = delete;
  UniqueInstance& operator=(const UniqueInstance&) = delete;
  ~UniqueInstance();

  Role role() const { return role_; }
  // Why this process runs alone (role alone).
  const std::string& alone_reason() const { return alone_reason_; }

  // Primary: runs `present` each time a later start asks for the window.
  void on_present(std::function<void()> present);
  // Remote: asks the primary to present its window, and waits until the request is sent.
  void ask_to_present();
  // Primary: gives the application id back at once, so that the program this process is about
  // to exec into finds it free instead of finding itself.
  void release();

 private:
  static void on_activate(GApplication*, gpointer self);

  glib::GObjectPtr<GApplication> app_;
  Role role_ = Role::alone;
  std::string alone_reason_;
  std::function<void()> present_;
  gulong handler_ = 0;
};

}  // namespace torvane::app

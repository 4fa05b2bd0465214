// Start-up of the host, in a fixed order: services, token commands and setup hook registered,
// configuration built, window created, setup hook run, event loop entered.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <span>
#include <string>

#include "app/command_line.hpp"
#include "assets/embedded_assets.hpp"
#include "glib/result.hpp"

namespace torvane::app {

// Runs once, right after the main window exists; an error text stops start-up.
// `request_exit` ends the event loop with the given status.
using SetupHook = std::function<glib::Result<void>(GtkWindow* main_window,
                                                   std::function<void(int status)> request_exit)>;

// Runs the program until an exit is requested and returns its exit status. Fatal start-up
// errors end the process with status 101 from in here. `argv` is the process's own, `line` what
// it asks for, `document` the asset table.
int run(char** argv, const CommandLine& line, std::span<const assets::EmbeddedAsset> document);

}  // namespace torvane::app

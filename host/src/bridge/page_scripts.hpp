// The scripts in host/page/, compiled into the host. The web view injects them into the
// document before its own scripts run.
#pragma once

#include <string_view>

namespace torvane::page {

std::string_view bridge_script();             // window.__TORVANE__ and its event channels
std::string_view link_interception_script();  // new-context links go to the URL opener
std::string_view notification_script();       // the page's Notification on top of the host's

}  // namespace torvane::page

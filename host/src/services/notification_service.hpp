// The "notification" service: desktop notifications through org.freedesktop.Notifications on
// the session bus. The desktop asks nobody's permission for them, so permission is granted.
//   notification.notify                  {title, body?} → null once the desktop accepted it
//   notification.request_permission      {}             → "granted"
//   notification.is_permission_granted   {}             → true
#pragma once

#include <string>
#include <string_view>

#include "bridge/command_registry.hpp"

namespace torvane::services {

class NotificationService {
 public:
  explicit NotificationService(std::string app_name);
  void register_operations(bridge::CommandRegistry& registry);
  std::string_view page_script() const;  // the page's Notification interface

 private:
  std::string app_name_;
};

}  // namespace torvane::services

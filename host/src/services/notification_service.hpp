// The "notification" service: desktop notifications through org.freedesktop.Notifications on
// the session bus. The desktop asks nobody's permission for them, so permission is granted.
//   notification.notify                  {title, body?, target?} → null once the desktop accepted
//   it notification.watch_clicks            {channel}               → null
//   notification.request_permission      {}                      → "granted"
//   notification.is_permission_granted   {}                      → true
// `target` is an opaque text of at most 512 bytes chosen by the page (e.g. "alerts"); a
// notification with one can be clicked. A click presents the main window and, once the page
// watches clicks, sends { "target": target } on the channel of the latest watch_clicks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/command_registry.hpp"
#include "bridge/web_bridge.hpp"

namespace torvane::services {

inline constexpr std::size_t kMaxNotificationTarget = 512;

// The targets of the notifications on screen, by the desktop's notification id. Bounded: a
// desktop that never reports closed notifications cannot make it grow.
class NotificationTargets {
 public:
  static constexpr std::size_t kKept = 100;

  // Forgets the oldest beyond kKept.
  void remember(std::uint32_t id, std::string target);
  void forget(std::uint32_t id);
  const std::string* find(std::uint32_t id) const;
  std::size_t size() const { return targets_.size(); }

 private:
  std::vector<std::pair<std::uint32_t, std::string>> targets_;  // oldest first
};

class NotificationService {
 public:
  // `page` is the main view: clicks present its window and reach its document.
  NotificationService(std::string app_name, std::shared_ptr<const bridge::PageTarget> page);
  void register_operations(bridge::CommandRegistry& registry);
  std::string_view page_script() const;  // the page's Notification interface

  struct Clicks;

 private:
  std::string app_name_;
  // Shared with calls in flight; listens to the desktop's signals while it lives.
  std::shared_ptr<Clicks> clicks_;
};

}  // namespace torvane::services

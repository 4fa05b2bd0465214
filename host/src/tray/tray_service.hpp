// The "tray" service: the document tells the tray what to show, and hears what the user picks in
// its menu.
//   tray.set_state {state, tooltip, alerts: [{id, title, view}], muted} → null
//     state: "ok" | "degraded" | "down" | "attention" | "offline"; tooltip up to 200 characters;
//     at most 5 alerts, each title up to 80 characters.
//   tray.watch {channel} → null; then {action: "check-now" | "mute" | "unmute"} and
//     {action: "open", view} go on the channel as the user picks them. A later watch replaces the
//     channel; a reloaded document has to watch again.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bridge/command_registry.hpp"
#include "bridge/web_bridge.hpp"
#include "glib/result.hpp"
#include "tray/tray_state.hpp"

namespace torvane::tray {

// The state in `args` of tray.set_state, or the rejection text.
glib::Result<TrayState> decode_tray_state(const bridge::Json& args);

// The message an action sends on the watch channel.
bridge::Json action_message(const TrayAction& action);

class TrayService {
 public:
  using Show = std::function<void(const TrayState& state)>;

  explicit TrayService(std::shared_ptr<const bridge::PageTarget> page);
  TrayService(const TrayService&) = delete;
  TrayService& operator=(const TrayService&) = delete;
  void register_operations(bridge::CommandRegistry& registry);

  // Where the states go from now on (the tray, once it exists); the last state told so far goes
  // there at once. Null: nowhere.
  void show_with(Show show);

  // Tells the watching document of a menu pick; dropped while none watches.
  void tell(const TrayAction& action);

 private:
  std::shared_ptr<const bridge::PageTarget> page_;
  std::optional<TrayState> state_;
  Show show_;
  std::optional<bridge::EventChannel> channel_;
};

}  // namespace torvane::tray

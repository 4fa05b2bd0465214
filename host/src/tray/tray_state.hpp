// What the tray tells of the monitoring: the overall health, a tooltip naming what is wrong, the
// alerts its menu lists and whether alerts are silenced. The document works it out from its
// stores; the tray only shows it, and hands the menu's picks back as actions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::tray {

enum class TrayHealth { ok, degraded, down, attention, offline };

struct TrayAlert {
  std::string id;
  std::string title;
  std::string view;  // the view a click on it opens
  bool operator==(const TrayAlert&) const = default;
};

inline constexpr std::size_t kMaxTrayAlerts = 5;
inline constexpr std::size_t kMaxTooltipChars = 200;
inline constexpr std::size_t kMaxAlertTitleChars = 80;

struct TrayState {
  // None until the document first tells: the tray then shows the application icon.
  std::optional<TrayHealth> health;
  std::string tooltip = "Torvane — monitoring activo";
  std::vector<TrayAlert> alerts;
  bool muted = false;
  bool operator==(const TrayState&) const = default;
};

std::optional<TrayHealth> health_named(std::string_view name);

// The themed icon of each health (installed in hicolor); empty before the first state, where the
// built-in application icon stands alone.
std::string icon_name(std::optional<TrayHealth> health);

// The StatusNotifierItem status: hosts draw attention to the icon while something is down.
std::string_view item_status(std::optional<TrayHealth> health);

// What the user picked in the menu, for the document.
struct TrayAction {
  enum class Kind { check_now, mute, unmute, open };
  Kind kind;
  std::string view;  // for open
  bool operator==(const TrayAction&) const = default;
};

// One row of the tray menu: `key` comes back when it is clicked; a row without a label is a
// separator.
struct MenuEntry {
  std::string key;
  std::string label;
  bool operator==(const MenuEntry&) const = default;
};

// The menu for `state`: its alerts, then the checks and the silencing, then showing and quitting.
// An alert's key is "alert:<its index>".
std::vector<MenuEntry> menu_entries(const TrayState& state);

// The action of a menu key other than show and quit; none for those and for unknown keys.
std::optional<TrayAction> action_of(std::string_view key, const TrayState& state);

}  // namespace torvane::tray

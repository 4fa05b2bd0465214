// The main window's place between runs: its size and position while it is neither maximized nor
// fullscreen, and whether it was maximized. Kept as a small JSON file in the user's config dir.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/app_config.hpp"

namespace torvane::app {

struct WindowPosition {
  int x = 0;
  int y = 0;
  bool operator==(const WindowPosition&) const = default;
};

struct WindowState {
  int width = 0;
  int height = 0;
  std::optional<WindowPosition> position;  // none where the display tells no positions
  bool maximized = false;
  bool operator==(const WindowState&) const = default;
};

struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

inline constexpr std::string_view kWindowStateFile = "window-state.json";

// Nothing for a text that is not a stored state (a damaged file means a first start).
std::optional<WindowState> parse_window_state(std::string_view text);
std::string format_window_state(const WindowState& state);

// What the window opens with: the window record's size on a first start; else the saved size
// within the record's limits, the saved position only while a grip of its top edge lies on one
// of the monitors' work areas (a monitor may be gone since), and the saved maximized state.
WindowState placement_for(const std::optional<WindowState>& saved, const WindowRecord& record,
                          std::span<const ScreenArea> work_areas);

}  // namespace torvane::app

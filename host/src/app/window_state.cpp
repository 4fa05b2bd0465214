#include "app/window_state.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace torvane::app {

namespace {

using Json = nlohmann::json;

// How much of the window's top edge must be on a screen for the user to grab and move it.
constexpr int kGrip = 64;

std::optional<int> whole_number(const Json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  const auto value = found->get<std::int64_t>();
  if (value < -1'000'000 || value > 1'000'000) return std::nullopt;
  return static_cast<int>(value);
}

bool grip_on(const WindowPosition& at, int width, const ScreenArea& area) {
  const int left = std::max(at.x, area.x);
  const int right = std::min(at.x + width, area.x + area.width);
  return right - left >= std::min(kGrip, width) && at.y >= area.y && at.y < area.y + area.height;
}

}  // namespace

std::optional<WindowState> parse_window_state(std::string_view text) {
  const Json json = Json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  auto width = whole_number(json, "width");
  auto height = whole_number(json, "height");
  auto maximized = json.find("maximized");
  if (!width || !height || *width <= 0 || *height <= 0 || maximized == json.end() ||
      !maximized->is_boolean())
    return std::nullopt;
  WindowState state{*width, *height, std::nullopt, maximized->get<bool>()};
  auto x = whole_number(json, "x");
  auto y = whole_number(json, "y");
  if (x && y) state.position = WindowPosition{*x, *y};
  return state;
}

std::string format_window_state(const WindowState& state) {
  Json json = {{"width", state.width}, {"height", state.height}, {"maximized", state.maximized}};
  if (state.position) {
    json["x"] = state.position->x;
    json["y"] = state.position->y;
  }
  return json.dump() + "\n";
}

WindowState placement_for(const std::optional<WindowState>& saved, const WindowRecord& record,
                          std::span<const ScreenArea> work_areas) {
  if (!saved) return {record.width, record.height, std::nullopt, false};
  WindowState placement = *saved;
  placement.width = std::clamp(saved->width, record.min_width, record.max_width);
  placement.height = std::clamp(saved->height, record.min_height, record.max_height);
  if (placement.position &&
      std::none_of(work_areas.begin(), work_areas.end(), [&](const ScreenArea& area) {
        return grip_on(*placement.position, placement.width, area);
      }))
    placement.position.reset();
  return placement;
}

}  // namespace torvane::app

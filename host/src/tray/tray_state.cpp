#include "tray/tray_state.hpp"

#include <array>
#include <charconv>
#include <utility>

namespace torvane::tray {
namespace {

constexpr std::array<std::pair<TrayHealth, std::string_view>, 5> kHealthNames{{
    {TrayHealth::ok, "ok"},
    {TrayHealth::degraded, "degraded"},
    {TrayHealth::down, "down"},
    {TrayHealth::attention, "attention"},
    {TrayHealth::offline, "offline"},
}};

constexpr std::string_view kAlertKeyPrefix = "alert:";

// dbusmenu reads one underscore as the mark of a mnemonic; two show one.
std::string menu_label(std::string_view text) {
  std::string label;
  label.reserve(text.size());
  for (char c : text) {
    label += c;
    if (c == '_') label += '_';
  }
  return label;
}

}  // namespace

std::optional<TrayHealth> health_named(std::string_view name) {
  for (const auto& [health, health_name] : kHealthNames)
    if (health_name == name) return health;
  return std::nullopt;
}

std::string icon_name(std::optional<TrayHealth> health) {
  if (!health) return {};
  for (const auto& [each, name] : kHealthNames)
    if (each == *health) return "torvane-" + std::string(name);
  return {};
}

std::string_view item_status(std::optional<TrayHealth> health) {
  return health == TrayHealth::down ? "NeedsAttention" : "Active";
}

std::vector<MenuEntry> menu_entries(const TrayState& state) {
  std::vector<MenuEntry> entries;
  for (std::size_t i = 0; i < state.alerts.size(); ++i)
    entries.push_back(
        {std::string(kAlertKeyPrefix) + std::to_string(i), menu_label(state.alerts[i].title)});
  if (!entries.empty()) entries.push_back({"alerts-end", ""});
  entries.push_back({"check-now", "Comprobar ahora"});
  entries.push_back(state.muted ? MenuEntry{"unmute", "Reactivar alertas"}
                                : MenuEntry{"mute", "Silenciar alertas 1 h"});
  entries.push_back({"window-start", ""});
  entries.push_back({"show", "Abrir Torvane"});
  entries.push_back({"quit", "Salir de Torvane"});
  return entries;
}

std::optional<TrayAction> action_of(std::string_view key, const TrayState& state) {
  using Kind = TrayAction::Kind;
  if (key == "check-now") return TrayAction{Kind::check_now, {}};
  if (key == "mute") return TrayAction{Kind::mute, {}};
  if (key == "unmute") return TrayAction{Kind::unmute, {}};
  if (!key.starts_with(kAlertKeyPrefix)) return std::nullopt;
  const std::string_view digits = key.substr(kAlertKeyPrefix.size());
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (error != std::errc{} || end != digits.data() + digits.size() || index >= state.alerts.size())
    return std::nullopt;
  return TrayAction{Kind::open, state.alerts[index].view};
}

}  // namespace torvane::tray

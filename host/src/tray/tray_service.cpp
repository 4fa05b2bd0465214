#include "tray/tray_service.hpp"

#include <glib.h>

#include <utility>

namespace torvane::tray {
namespace {

using bridge::Json;
using bridge::Respond;

constexpr std::string_view kSetState = "tray.set_state";

std::string wrong_type(std::string_view key, const Json& value, std::string_view expected) {
  return bridge::invalid_args(
      kSetState, key,
      "invalid type: " + std::string(value.type_name()) + ", expected " + std::string(expected));
}

constexpr std::string_view kNotAHealth = "expected one of ok, degraded, down, attention, offline";

// Characters, not bytes: the limits are what a reader sees.
std::size_t characters(const std::string& text) {
  return static_cast<std::size_t>(g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())));
}

std::optional<std::string> read_text(const Json& object, std::string_view key,
                                     std::size_t max_chars, std::string_view where,
                                     std::string& out) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return bridge::missing_arg(kSetState, where);
  if (!it->is_string()) return wrong_type(where, *it, "a string");
  out = it->get<std::string>();
  if (characters(out) > max_chars)
    return bridge::invalid_args(kSetState, where,
                                "longer than " + std::to_string(max_chars) + " characters");
  return std::nullopt;
}

// An alert's id and view have no length of their own to keep; the tooltip's bound keeps them sane.
std::optional<std::string> read_alert(const Json& value, std::size_t index, TrayAlert& out) {
  const std::string where = "alerts[" + std::to_string(index) + "]";
  if (!value.is_object()) return wrong_type(where, value, "an object");
  for (const auto& [key, field] : value.items()) {
    if (key != "id" && key != "title" && key != "view")
      return bridge::invalid_args(kSetState, where, "unknown field `" + key + "`");
  }
  if (auto error = read_text(value, "id", kMaxTooltipChars, where + ".id", out.id)) return error;
  if (auto error = read_text(value, "title", kMaxAlertTitleChars, where + ".title", out.title))
    return error;
  if (out.title.empty()) return bridge::invalid_args(kSetState, where + ".title", "empty");
  return read_text(value, "view", kMaxTooltipChars, where + ".view", out.view);
}

}  // namespace

glib::Result<TrayState> decode_tray_state(const Json& args) {
  TrayState state;
  auto name = args.find("state");
  if (name == args.end() || name->is_null())
    return glib::Fail{bridge::missing_arg(kSetState, "state")};
  if (name->is_string()) state.health = health_named(name->get<std::string>());
  if (!state.health) return glib::Fail{bridge::invalid_args(kSetState, "state", kNotAHealth)};
  if (auto error = read_text(args, "tooltip", kMaxTooltipChars, "tooltip", state.tooltip))
    return glib::Fail{*error};

  auto alerts = args.find("alerts");
  if (alerts == args.end() || alerts->is_null())
    return glib::Fail{bridge::missing_arg(kSetState, "alerts")};
  if (!alerts->is_array())
    return glib::Fail{bridge::invalid_args(kSetState, "alerts", "expected a list of alerts")};
  if (alerts->size() > kMaxTrayAlerts)
    return glib::Fail{bridge::invalid_args(
        kSetState, "alerts", "more than " + std::to_string(kMaxTrayAlerts) + " alerts")};
  for (std::size_t i = 0; i < alerts->size(); ++i) {
    if (auto error = read_alert((*alerts)[i], i, state.alerts.emplace_back()))
      return glib::Fail{*error};
  }

  auto muted = args.find("muted");
  if (muted == args.end() || muted->is_null())
    return glib::Fail{bridge::missing_arg(kSetState, "muted")};
  if (!muted->is_boolean())
    return glib::Fail{bridge::invalid_args(kSetState, "muted", "expected true or false")};
  state.muted = muted->get<bool>();
  return state;
}

Json action_message(const TrayAction& action) {
  switch (action.kind) {
    case TrayAction::Kind::check_now:
      return {{"action", "check-now"}};
    case TrayAction::Kind::mute:
      return {{"action", "mute"}};
    case TrayAction::Kind::unmute:
      return {{"action", "unmute"}};
    case TrayAction::Kind::open:
      return {{"action", "open"}, {"view", action.view}};
  }
  return nullptr;
}

TrayService::TrayService(std::shared_ptr<const bridge::PageTarget> page) : page_(std::move(page)) {}

void TrayService::register_operations(bridge::CommandRegistry& registry) {
  registry.add_service_operation("tray", "set_state", [this](const Json& args, Respond respond) {
    auto decoded = decode_tray_state(args);
    if (!decoded) return respond(bridge::failure(decoded.error()));
    state_ = std::move(decoded).value();
    if (show_) show_(*state_);
    respond(bridge::success());
  });
  registry.add_service_operation("tray", "watch", [this](const Json& args, Respond respond) {
    auto id = bridge::read_channel_arg(args, "tray.watch", "channel");
    if (!id) return respond(bridge::failure(id.error()));
    channel_.emplace(page_, id.value());
    respond(bridge::success());
  });
  // A menu pick must not go to a channel of a document that is gone.
  registry.add_document_gone_hook([this] { channel_.reset(); });
}

void TrayService::show_with(Show show) {
  show_ = std::move(show);
  if (show_ && state_) show_(*state_);
}

void TrayService::tell(const TrayAction& action) {
  if (channel_) channel_->send(action_message(action));
}

}  // namespace torvane::tray

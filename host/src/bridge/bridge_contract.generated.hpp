// Generated from config/bridge-contract.json by ui/scripts/generate-bridge-contract.mjs:
// edit the contract and run the script, not this file.
#pragma once

#include <string_view>
#include <utility>

namespace torvane::bridge {

inline constexpr std::string_view kUndeclaredArgumentReason = "not an argument of this command";

inline constexpr std::string_view kDeclaredCommands[] = {
    "get_token",
    "set_token",
    "delete_token",
    "list_accounts",
    "http.fetch",
    "http.probe",
    "http.cancel",
    "net.tcp_check",
    "net.dns_check",
    "opener.open_url",
    "opener.reveal_item_in_dir",
    "mirror.write",
    "mirror.read",
    "network.watch",
    "notification.notify",
    "notification.watch_clicks",
    "notification.request_permission",
    "notification.is_permission_granted",
#ifdef TORVANE_UPDATER
    "updater.check",
    "updater.download_and_install",
#endif
    "process.restart",
    "tray.set_state",
    "tray.watch",
    "power.watch",
    "autostart.get",
    "autostart.set",
};

// (command, argument name) for every argument a declared command takes.
inline constexpr std::pair<std::string_view, std::string_view> kDeclaredArguments[] = {
    {"get_token", "service"},
    {"get_token", "account"},
    {"set_token", "service"},
    {"set_token", "token"},
    {"set_token", "account"},
    {"delete_token", "service"},
    {"delete_token", "account"},
    {"list_accounts", "service"},
    {"http.fetch", "id"},
    {"http.fetch", "method"},
    {"http.fetch", "url"},
    {"http.fetch", "headers"},
    {"http.fetch", "body"},
    {"http.fetch", "bodyBase64"},
    {"http.fetch", "maxRedirections"},
    {"http.fetch", "connectTimeout"},
    {"http.fetch", "proxy"},
    {"http.fetch", "danger"},
    {"http.probe", "id"},
    {"http.probe", "url"},
    {"http.probe", "headers"},
    {"http.probe", "timeoutMs"},
    {"http.probe", "assert"},
    {"http.cancel", "id"},
    {"net.tcp_check", "host"},
    {"net.tcp_check", "port"},
    {"net.tcp_check", "timeoutMs"},
    {"net.dns_check", "name"},
    {"net.dns_check", "expect"},
    {"net.dns_check", "timeoutMs"},
    {"opener.open_url", "url"},
    {"opener.open_url", "with"},
    {"opener.reveal_item_in_dir", "path"},
    {"mirror.write", "key"},
    {"mirror.write", "value"},
    {"network.watch", "channel"},
    {"notification.notify", "title"},
    {"notification.notify", "body"},
    {"notification.notify", "target"},
    {"notification.watch_clicks", "channel"},
#ifdef TORVANE_UPDATER
    {"updater.download_and_install", "rid"},
    {"updater.download_and_install", "onEvent"},
#endif
    {"tray.set_state", "state"},
    {"tray.set_state", "tooltip"},
    {"tray.set_state", "alerts"},
    {"tray.set_state", "muted"},
    {"tray.watch", "channel"},
    {"power.watch", "channel"},
    {"autostart.set", "enabled"},
};

}  // namespace torvane::bridge

// Drives the token commands the way the bridge does: dispatch through a CommandRegistry, then
// spin the GLib main loop until every call has been answered.
#pragma once

#include <glib.h>

#include <chrono>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bridge/command_registry.hpp"
#include "vault/token_vault.hpp"

namespace torvane::vault::testing {

using bridge::Json;
using bridge::Reply;

struct Call {
  std::string command;
  Json args;
};

// A token command's rejection: the JSON object the document reads.
struct Rejection {
  std::string kind;
  std::string message;
  bool operator==(const Rejection&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rejection& rejection) {
  return out << rejection.kind << ": " << rejection.message;
}

// The rejection of a failed call; a success or a text that is no such object reads as "none".
inline Rejection rejection(const Reply& outcome) {
  if (outcome.ok()) return {"none", "the call succeeded"};
  const Json error = Json::parse(outcome.error(), nullptr, false);
  if (!error.is_object() || error.size() != 2 || !error.contains("kind") ||
      !error.contains("message") || !error["kind"].is_string() || !error["message"].is_string()) {
    return {"none", outcome.error()};
  }
  return {error["kind"].get<std::string>(), error["message"].get<std::string>()};
}

class VaultDriver {
 public:
  explicit VaultDriver(std::chrono::milliseconds keychain_wait = kKeychainWait)
      : vault_(keychain_wait) {
    vault_.register_commands(registry_);
  }

  // Sends all calls at once, like the document's start-up reads, and returns the answers in the
  // order they arrived.
  std::vector<Reply> call_all(const std::vector<Call>& calls) {
    std::vector<Reply> answers;
    answers.reserve(calls.size());
    for (const Call& call : calls) {
      registry_.dispatch({}, call.command, call.args,
                         [&answers](Reply outcome) { answers.push_back(std::move(outcome)); });
    }
    GMainContext* context = g_main_context_default();
    while (answers.size() < calls.size()) g_main_context_iteration(context, TRUE);
    return answers;
  }

  void read_ahead(const std::vector<std::string>& services) { vault_.read_ahead(services); }

  Reply call(std::string command, Json args) {
    return std::move(call_all({{std::move(command), std::move(args)}}).front());
  }

 private:
  bridge::CommandRegistry registry_;
  TokenVault vault_;
};

}  // namespace torvane::vault::testing

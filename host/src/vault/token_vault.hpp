// The token commands of the bridge: get_token, set_token and delete_token read, store and remove
// one account's token of a provider in the desktop keychain (an optional `account` id; without
// it, the provider's first account), and list_accounts names the accounts a provider has there.
// Keychain round trips are asynchronous (an unlock prompt must not freeze the window) yet answered
// strictly in arrival order, as the document expects of its five start-up reads.
//
// A command that fails rejects with one JSON object, written as the channel's rejection text:
//   {"kind": "no_entry" | "no_service" | "locked" | "other", "message": "<text>"}
// `kind` is what the document acts on (a missing entry is no fault at start-up or removal, a
// locked keychain asks for an unlock, a missing service cannot be helped from the page);
// `message` is the keychain layer's text the commands promise ("No matching entry found in
// secure storage", "Couldn't access platform secure storage: ...", argument errors, ...).
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/command_registry.hpp"
#include "vault/keychain_entry.hpp"
#include "vault/serial_queue.hpp"

namespace torvane::vault {

// How long a command waits, from when it arrives, before it answers "locked": long enough to
// type a password into the unlock prompt, short enough that a prompt left open on another
// workspace does not hold the Settings card in "Guardando..." for good. The prompt itself stays
// up for the user; what a request would have done once it closes is left undone.
inline constexpr std::chrono::milliseconds kKeychainWait = std::chrono::seconds(30);

// Why an `account` argument that is a text was refused.
inline constexpr const char* kAccountIdReason = "expected an account id: 1 to 40 of a-z, 0-9 and -";

// The rejection text of a failed command.
std::string rejection_text(const KeychainFailure& failure);

class TokenVault {
 public:
  explicit TokenVault(std::chrono::milliseconds keychain_wait = kKeychainWait);
  void register_commands(bridge::CommandRegistry& registry);
  // Starts reading these services' tokens at once, while the window and the document are still
  // loading: the next get_token of each is answered from that read, unless a set_token or
  // delete_token of it came first. Later reads ask the keychain again.
  void read_ahead(const std::vector<std::string>& services);

 private:
  struct Waiter;
  // What the queued requests share. Once a request finds the keychain locked (its unlock prompt
  // dismissed, or open past the wait), every request still waiting is answered "locked" at once
  // and never reaches the keychain: one cancel, not five prompts. A request sent later asks again.
  struct State {
    std::map<std::pair<std::string, std::string>, KeychainAnswer> held_reads;  // by user, account
    std::vector<std::weak_ptr<Waiter>> waiting;  // queued, in order, until answered
  };
  static void answer_all_locked(State& state, const KeychainFailure& failure);

  // Queues one keychain request; a command's read may be answered by a held read.
  void push(KeychainRequest request, bool answers_from_held_read, KeychainRespond respond);

  std::chrono::milliseconds keychain_wait_;
  SerialQueue queue_;
  // Shared with queued tasks, which may finish in a later main-loop iteration.
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace torvane::vault

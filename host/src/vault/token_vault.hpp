// The token commands of the bridge: get_token, set_token and delete_token read, store and remove
// one provider token in the desktop keychain. Keychain round trips are asynchronous (an unlock
// prompt must not freeze the window) yet answered strictly in arrival order, as the document
// expects of its five start-up reads.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge/command_registry.hpp"
#include "vault/serial_queue.hpp"

namespace torvane::vault {

class TokenVault {
 public:
  TokenVault();
  void register_commands(bridge::CommandRegistry& registry);
  // Starts reading these services' tokens at once, while the window and the document are still
  // loading: the next get_token of each is answered from that read, unless a set_token or
  // delete_token of it came first. Later reads ask the keychain again.
  void read_ahead(const std::vector<std::string>& services);

 private:
  using HeldReads = std::map<std::string, bridge::Outcome>;
  SerialQueue queue_;
  // Shared with queued tasks, which may finish in a later main-loop iteration.
  std::shared_ptr<HeldReads> held_reads_ = std::make_shared<HeldReads>();
};

}  // namespace torvane::vault

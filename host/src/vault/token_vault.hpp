// The token commands of the bridge: get_token, set_token and delete_token read, store and remove
// one provider token in the desktop keychain. Keychain round trips are asynchronous (an unlock
// prompt must not freeze the window) yet answered strictly in arrival order, as the document
// expects of its five start-up reads.
#pragma once

#include "bridge/command_registry.hpp"
#include "vault/serial_queue.hpp"

namespace torvane::vault {

class TokenVault {
 public:
  TokenVault();
  void register_commands(bridge::CommandRegistry& registry);

 private:
  SerialQueue queue_;
};

}  // namespace torvane::vault

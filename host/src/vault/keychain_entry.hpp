// One provider's token in the Secret Service: an item with service "Torvane", the given user
// name and target "default". Each request opens the service, finds the entry and performs a single
// read, write or removal, answering with the secret, null or the keychain error text. Never logs
// or echoes a secret.
#pragma once

#include <string>

#include "bridge/command_registry.hpp"

namespace torvane::vault {

enum class KeychainOperation { read, write, remove };

struct KeychainRequest {
  KeychainOperation operation;
  std::string user;
  std::string secret;  // only for write
};

// Starts the request on the GLib main loop; `answer` is called exactly once, on the main thread.
void run_keychain_request(KeychainRequest request, bridge::Respond answer);

// The fixed attribute values of every entry, as a keychain manager shows them.
inline constexpr const char* kServiceName = "Torvane";
inline constexpr const char* kTarget = "default";
inline constexpr const char* kApplication = "torvane-vault";

}  // namespace torvane::vault

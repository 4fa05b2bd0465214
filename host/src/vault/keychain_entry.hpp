// One account's token of a provider in the Secret Service: an item with service "Torvane", the
// provider as user name and target "default". A provider's first account is the item without an
// `account` attribute (the only one older versions wrote); every other account is an item that
// adds `account=<id>`. Each request opens the service, finds the entry and performs a single read,
// write or removal, answering with the secret, null or why the keychain refused; a listing answers
// the provider's accounts. Never logs or echoes a secret.
#pragma once

#include <functional>
#include <string>

#include "bridge/command_registry.hpp"
#include "glib/result.hpp"

namespace torvane::vault {

enum class KeychainOperation { read, write, remove, list };

struct KeychainRequest {
  KeychainOperation operation;
  std::string user;
  std::string account;  // empty: the provider's first account
  std::string secret;   // only for write
  // True once the caller has stopped waiting (it was told the keychain is locked while an
  // unlock prompt stayed open): when the prompt closes, nothing is read, written or removed.
  std::function<bool()> given_up = {};
};

// Why a request failed, as far as the document acts on it.
enum class KeychainFault {
  no_entry,    // no item matches
  no_service,  // no Secret Service can be reached or opened (none on the bus, the daemon gone)
  locked,      // the keychain stayed locked: the unlock prompt was dismissed or not answered
  other,
};

struct KeychainFailure {
  KeychainFault fault;
  std::string text;  // the keychain layer's description, as the token commands promise it
};

// The secret (for a read), null (for a write or removal), the accounts (for a listing:
// [{"account": id}], the first account as kFirstAccount), or the failure.
using KeychainAnswer = glib::Result<bridge::Json, KeychainFailure>;
using KeychainRespond = std::function<void(KeychainAnswer)>;

// Starts the request on the GLib main loop; `answer` is called exactly once, on the main thread.
// A locked keychain is offered for unlocking once (the desktop's prompt); the request waits for
// that prompt as long as it stays open. It is never cancelled: this keyring daemon does not
// survive an open prompt being dismissed.
void run_keychain_request(KeychainRequest request, KeychainRespond answer);

// The fixed attribute values of every entry, as a keychain manager shows them.
inline constexpr const char* kServiceName = "Torvane";
inline constexpr const char* kTarget = "default";
inline constexpr const char* kApplication = "torvane-vault";
// The attribute that names an account other than the first, and the id the first one is listed as.
inline constexpr const char* kAccountAttribute = "account";
inline constexpr const char* kFirstAccount = "default";

}  // namespace torvane::vault

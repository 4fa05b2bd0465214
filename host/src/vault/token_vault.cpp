/*
 * Runs the token commands and the early reads through one serial queue, so each keychain request
 * starts only after the one before it has answered. A command's arguments are parsed when it
 * arrives, but its answer leaves from its queued task. read_ahead puts its outcomes into a map the
 * queued tasks share. A get_token pushed behind it therefore finds its outcome there, even if the
 * keychain had not answered yet when the command arrived.
 */
#include "vault/token_vault.hpp"

#include <optional>
#include <string>
#include <utility>

#include "vault/keychain_entry.hpp"

namespace torvane::vault {
namespace {

using bridge::Json;
using bridge::Outcome;
using bridge::Respond;

struct CommandSpec {
  const char* name;
  KeychainOperation operation;
};

constexpr CommandSpec kCommands[] = {
    {"get_token", KeychainOperation::read},
    {"set_token", KeychainOperation::write},
    {"delete_token", KeychainOperation::remove},
};

// Either the keychain request the arguments describe, or the bridge's argument error text.
struct ParsedCall {
  std::optional<KeychainRequest> request;
  std::string error;
};

ParsedCall parse_call(const CommandSpec& spec, const Json& args) {
  ParsedCall call;
  KeychainRequest request{spec.operation, {}, {}};
  // The page's `service` becomes the entry's user name, because the service attribute of every
  // entry is fixed to "Torvane".
  if (!bridge::read_string_arg(args, spec.name, "service", request.user, call.error)) return call;
  if (spec.operation == KeychainOperation::write &&
      !bridge::read_string_arg(args, spec.name, "token", request.secret, call.error)) {
    return call;
  }
  call.request = std::move(request);
  return call;
}

}  // namespace

TokenVault::TokenVault() = default;

void TokenVault::register_commands(bridge::CommandRegistry& registry) {
  for (const CommandSpec& spec : kCommands) {
    // Holds `this` unowned, so the vault must outlive every call made through the registry. `spec`
    // may be held by reference because kCommands has static storage.
    registry.add_command(spec.name, [this, &spec](const Json& args, Respond respond) {
      // Argument errors wait their turn too, so every answer leaves in arrival order.
      queue_.push([call = parse_call(spec, args), respond = std::move(respond),
                   held_reads = held_reads_](SerialQueue::Done done) mutable {
        if (!call.request) {
          respond(Outcome::failure(std::move(call.error)));
          done();
          return;
        }
        // A read held for this service answers a read; a write or removal makes it stale.
        if (auto held = held_reads->extract(call.request->user);
            !held.empty() && call.request->operation == KeychainOperation::read) {
          respond(std::move(held.mapped()));
          done();
          return;
        }
        run_keychain_request(std::move(*call.request),
                             [respond = std::move(respond), done](Outcome outcome) {
                               respond(std::move(outcome));
                               done();
                             });
      });
    });
  }
}

void TokenVault::read_ahead(const std::vector<std::string>& services) {
  for (const std::string& service : services) {
    queue_.push([service, held_reads = held_reads_](SerialQueue::Done done) {
      run_keychain_request({KeychainOperation::read, service, {}},
                           [service, held_reads, done](Outcome outcome) {
                             // A failed read is held like a token: the next get_token answers with
                             // that error, and the one after it asks the keychain again.
                             held_reads->insert_or_assign(service, std::move(outcome));
                             done();
                           });
    });
  }
}

}  // namespace torvane::vault

#include "vault/token_vault.hpp"

#include <glib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace torvane::vault {
namespace {

using bridge::Json;
using bridge::Reply;
using bridge::Respond;

struct CommandSpec {
  const char* name;
  KeychainOperation operation;
};

constexpr CommandSpec kCommands[] = {
    {"get_token", KeychainOperation::read},
    {"set_token", KeychainOperation::write},
    {"delete_token", KeychainOperation::remove},
    {"list_accounts", KeychainOperation::list},
};

constexpr size_t kLongestAccount = 40;

bool is_account_id(std::string_view id) {
  if (id.empty() || id.size() > kLongestAccount) return false;
  return std::ranges::all_of(
      id, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// The optional account: absent, null or the first account's listed id address the first
// account, the item older versions wrote.
glib::Result<std::string> read_account_arg(const Json& args, std::string_view command) {
  constexpr const char* key = "account";
  auto it = args.is_object() ? args.find(key) : args.end();
  if (it == args.end() || it->is_null()) return std::string();
  if (!it->is_string()) {
    return glib::Fail{bridge::invalid_args(
        command, key, "invalid type: " + std::string(it->type_name()) + ", expected a string")};
  }
  std::string account = it->get<std::string>();
  if (!is_account_id(account)) {
    return glib::Fail{bridge::invalid_args(command, key, kAccountIdReason)};
  }
  return account == kFirstAccount ? std::string() : account;
}

const char* kind_name(KeychainFault fault) {
  switch (fault) {
    case KeychainFault::no_entry:
      return "no_entry";
    case KeychainFault::no_service:
      return "no_service";
    case KeychainFault::locked:
      return "locked";
    case KeychainFault::other:
      break;
  }
  return "other";
}

// The keychain request the arguments describe, or the bridge's argument error text.
glib::Result<KeychainRequest> parse_call(const CommandSpec& spec, const Json& args) {
  auto user = bridge::read_string_arg(args, spec.name, "service");
  if (!user) return glib::Fail{std::move(user).error()};
  KeychainRequest request{spec.operation, std::move(user).value(), {}, {}};
  if (spec.operation != KeychainOperation::list) {
    auto account = read_account_arg(args, spec.name);
    if (!account) return glib::Fail{std::move(account).error()};
    request.account = std::move(account).value();
  }
  if (spec.operation == KeychainOperation::write) {
    auto secret = bridge::read_string_arg(args, spec.name, "token");
    if (!secret) return glib::Fail{std::move(secret).error()};
    request.secret = std::move(secret).value();
  }
  return request;
}

Reply to_outcome(KeychainAnswer answer) {
  if (!answer) return bridge::failure(rejection_text(answer.error()));
  return bridge::success(std::move(answer).value());
}

bool is_locked(const KeychainAnswer& answer) {
  return !answer && answer.error().fault == KeychainFault::locked;
}

}  // namespace

std::string rejection_text(const KeychainFailure& failure) {
  return Json{{"kind", kind_name(failure.fault)}, {"message", failure.text}}.dump();
}

constexpr const char* kUnanswered =
    "Platform secure storage failure: the keychain is locked and its unlock prompt was not "
    "answered in time";

// One queued request: answered once, by the keychain or, when the keychain is locked, by the
// vault, and then given up by the keychain work still under way.
struct TokenVault::Waiter {
  KeychainRespond respond;
  GSource* deadline = nullptr;
  bool answered = false;

  ~Waiter() { stop_deadline(); }
  void stop_deadline() {
    if (deadline == nullptr) return;
    g_source_destroy(deadline);
    g_source_unref(deadline);
    deadline = nullptr;
  }
  void answer(KeychainAnswer answer) {
    if (std::exchange(answered, true)) return;
    stop_deadline();
    respond(std::move(answer));
  }
};

TokenVault::TokenVault(std::chrono::milliseconds keychain_wait) : keychain_wait_(keychain_wait) {}

void TokenVault::answer_all_locked(State& state, const KeychainFailure& failure) {
  std::vector<std::weak_ptr<Waiter>> waiting = std::move(state.waiting);
  state.waiting.clear();
  for (const auto& entry : waiting) {
    if (auto waiter = entry.lock()) waiter->answer(glib::Fail{failure});
  }
}

void TokenVault::push(KeychainRequest request, bool answers_from_held_read,
                      KeychainRespond respond) {
  auto waiter = std::make_shared<Waiter>();
  waiter->respond = std::move(respond);
  std::erase_if(state_->waiting, [](const auto& entry) {
    auto kept = entry.lock();
    return !kept || kept->answered;
  });
  state_->waiting.push_back(waiter);
  // The wait runs from arrival: a request queued behind an open prompt is bounded too.
  waiter->deadline = g_timeout_source_new(static_cast<guint>(keychain_wait_.count()));
  g_source_set_callback(
      waiter->deadline,
      [](gpointer data) {
        answer_all_locked(**static_cast<std::shared_ptr<State>*>(data),
                          {KeychainFault::locked, kUnanswered});
        return G_SOURCE_REMOVE;
      },
      new std::shared_ptr<State>(state_),
      [](gpointer data) { delete static_cast<std::shared_ptr<State>*>(data); });
  g_source_attach(waiter->deadline, nullptr);

  request.given_up = [waiter = std::weak_ptr<Waiter>(waiter)] {
    auto kept = waiter.lock();
    return !kept || kept->answered;
  };
  queue_.push([request = std::move(request), answers_from_held_read, waiter,
               state = state_](SerialQueue::Done done) mutable {
    if (waiter->answered) {
      done();
      return;
    }
    // A read held for this service answers a read; a write or removal makes it stale.
    if (answers_from_held_read) {
      auto held = state->held_reads.extract({request.user, request.account});
      if (!held.empty() && request.operation == KeychainOperation::read) {
        waiter->answer(std::move(held.mapped()));
        done();
        return;
      }
    }
    run_keychain_request(std::move(request), [waiter, state, done](KeychainAnswer answer) {
      // A request given up while its prompt was open says nothing about the keychain now.
      if (!waiter->answered && is_locked(answer)) {
        answer_all_locked(*state, answer.error());
      }
      waiter->answer(std::move(answer));
      done();
    });
  });
}

void TokenVault::register_commands(bridge::CommandRegistry& registry) {
  for (const CommandSpec& spec : kCommands) {
    registry.add_command(spec.name, [this, &spec](const Json& args, Respond respond) {
      auto call = parse_call(spec, args);
      if (!call) {
        // Argument errors wait their turn too, so every answer leaves in arrival order.
        queue_.push([failure = KeychainFailure{KeychainFault::other, std::move(call).error()},
                     respond = std::move(respond)](SerialQueue::Done done) {
          respond(bridge::failure(rejection_text(failure)));
          done();
        });
        return;
      }
      push(std::move(call).value(), true, [respond = std::move(respond)](KeychainAnswer answer) {
        respond(to_outcome(std::move(answer)));
      });
    });
  }
}

void TokenVault::read_ahead(const std::vector<std::string>& services) {
  for (const std::string& service : services) {
    push({KeychainOperation::read, service, {}, {}}, false,
         [service, state = state_](KeychainAnswer answer) {
           state->held_reads.insert_or_assign({service, std::string()}, std::move(answer));
         });
  }
}

}  // namespace torvane::vault

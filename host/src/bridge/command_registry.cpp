#include "bridge/command_registry.hpp"

#include <algorithm>
#include <optional>

#include "bridge/bridge_contract.generated.hpp"

namespace torvane::bridge {

namespace {

// The first argument the contract does not declare for `name`. The services' decoders read only
// the keys they know; this keeps a call with any other out of them. A command the contract does
// not list is left alone here: the contract test fails until it is declared.
std::optional<std::string> undeclared_argument(std::string_view name, const Json& args) {
  if (!args.is_object() ||
      std::ranges::find(kDeclaredCommands, name) == std::end(kDeclaredCommands))
    return std::nullopt;
  for (const auto& item : args.items()) {
    const std::pair<std::string_view, std::string_view> pair{name, item.key()};
    if (std::ranges::find(kDeclaredArguments, pair) == std::end(kDeclaredArguments))
      return item.key();
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<GBytes> adopt_bytes(GBytes* bytes) {
  // Adds no reference: the last shared_ptr copy to go releases the one passed in.
  return std::shared_ptr<GBytes>(bytes, g_bytes_unref);
}

Json Answer::as_json() const {
  Json whole = json;
  for (const auto& [key, bytes] : texts) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    whole[key] = std::string(data ? data : "", size);
  }
  return whole;
}

void CommandRegistry::add_command(std::string name, Handler handler) {
  // Registering a name again replaces the earlier handler and its capability mark.
  entries_.insert_or_assign(std::move(name), Entry{std::move(handler), false});
}

void CommandRegistry::add_service_operation(std::string_view service, std::string_view operation,
                                            Handler handler) {
  std::string name = std::string(service) + "." + std::string(operation);
  entries_.insert_or_assign(std::move(name), Entry{std::move(handler), true});
}

void CommandRegistry::dispatch(const CapabilitySet& granted, std::string_view name,
                               const Json& args, Respond respond) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    respond(bridge::failure("Command " + std::string(name) + " not found"));
    return;
  }
  if (it->second.needs_capability && !granted.contains(name)) {
    respond(bridge::failure("Command " + std::string(name) + " not allowed by ACL"));
    return;
  }
  if (auto key = undeclared_argument(name, args)) {
    respond(bridge::failure(invalid_args(name, *key, kUndeclaredArgumentReason)));
    return;
  }
  it->second.handler(args, std::move(respond));
}

void CommandRegistry::add_document_gone_hook(std::function<void()> hook) {
  document_gone_hooks_.push_back(std::move(hook));
}

void CommandRegistry::document_gone() const {
  for (const auto& hook : document_gone_hooks_) hook();
}

std::vector<std::string> CommandRegistry::commands() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries_) names.push_back(name);
  return names;
}

std::string invalid_args(std::string_view command, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(reason);
}

std::string missing_arg(std::string_view command, std::string_view key) {
  return invalid_args(
      command, key,
      "command " + std::string(command) + " missing required key " + std::string(key));
}

glib::Result<std::string> read_string_arg(const Json& args, std::string_view command,
                                          std::string_view key) {
  auto it = args.is_object() ? args.find(key) : args.end();
  if (!args.is_object() || it == args.end() || it->is_null())
    return glib::Fail{missing_arg(command, key)};
  if (!it->is_string())
    return glib::Fail{invalid_args(
        command, key, "invalid type: " + std::string(it->type_name()) + ", expected a string")};
  return it->get<std::string>();
}

}  // namespace torvane::bridge

// The host side of the call channel: named commands, each answered once with a JSON value or a
// single rejection text. Service operations are named "service.operation" and run only when the
// calling window's capability set grants them; plain commands (the token commands) always run.
#pragma once

#include <glib.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "glib/result.hpp"

namespace torvane::bridge {

using Json = nlohmann::json;

// A text field of an answer object whose bytes stay with their owner (a response body): it
// reaches the page without being copied into the JSON value. The bytes are valid UTF-8.
struct ByteText {
  std::string key;
  std::shared_ptr<GBytes> bytes;
};

// Shares `bytes` (takes the caller's reference).
std::shared_ptr<GBytes> adopt_bytes(GBytes* bytes);

// What a command answers with: a JSON value. A value that is an object may carry byte texts
// beside its JSON fields.
struct Answer {
  Json json = nullptr;
  std::vector<ByteText> texts;
  // The value with its byte texts copied in: the answer as the page receives it.
  Json as_json() const;
};

// A command's answer, or the one text the document's promise rejects with.
using Reply = glib::Result<Answer>;

inline Reply success(Json value = nullptr, std::vector<ByteText> texts = {}) {
  return Answer{std::move(value), std::move(texts)};
}
inline Reply failure(std::string text) { return glib::Fail{std::move(text)}; }

// Called exactly once per call, on the main thread, possibly after the handler returned.
using Respond = std::function<void(Reply)>;
using Handler = std::function<void(const Json& args, Respond respond)>;

// Service operations a window may call, as "service.operation" names.
using CapabilitySet = std::set<std::string, std::less<>>;

class CommandRegistry {
 public:
  void add_command(std::string name, Handler handler);
  void add_service_operation(std::string_view service, std::string_view operation, Handler handler);

  // Runs the command or answers with "Command {name} not found" /
  // "Command {name} not allowed by ACL" / the "invalid args" text naming an argument the bridge
  // contract does not declare for the command (config/bridge-contract.json).
  void dispatch(const CapabilitySet& granted, std::string_view name, const Json& args,
                Respond respond) const;

  // Run when the document that makes the calls is gone: reloaded, its web process ended, or its
  // view destroyed. What it started and what still runs answers no one, so a service stops it.
  void add_document_gone_hook(std::function<void()> hook);
  void document_gone() const;

  // The names of every registered command, sorted.
  std::vector<std::string> commands() const;

 private:
  struct Entry {
    Handler handler;
    bool needs_capability;
  };
  std::map<std::string, Entry, std::less<>> entries_;
  std::vector<std::function<void()>> document_gone_hooks_;
};

// Argument checks with the channel's error texts:
// "invalid args `{key}` for command `{command}`: {reason}".
std::string invalid_args(std::string_view command, std::string_view key, std::string_view reason);
// The text for a required argument that is absent (or null).
std::string missing_arg(std::string_view command, std::string_view key);

// A required text argument, or the exact text its refusal carries.
glib::Result<std::string> read_string_arg(const Json& args, std::string_view command,
                                          std::string_view key);

}  // namespace torvane::bridge

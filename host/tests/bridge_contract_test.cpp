// Every command on the bridge against config/bridge-contract.json, the file the document's types
// and the chromium suite's fake host are made from: the registry and the contract name the same
// commands, each is refused ungranted exactly when the contract says it needs a grant, and each
// takes exactly its declared arguments, refusing any other with the declared text.
//
// The services run on a private session bus with no service on it: the keychain and the
// desktop's notifications answer that they are missing, and nothing reaches the user's session.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/downloads.hpp"
#include "bridge/command_registry.hpp"
#include "bridge/web_bridge.hpp"
#include "history/history_service.hpp"
#include "services/autostart_service.hpp"
#include "services/http_proxy.hpp"
#include "services/mirror_store.hpp"
#include "services/network_service.hpp"
#include "services/notification_service.hpp"
#include "services/opener.hpp"
#include "services/power_service.hpp"
#include "services/process_restart.hpp"
#include "support/scratch_dir.hpp"
#include "tray/tray_service.hpp"
#include "vault/token_vault.hpp"
#ifdef TORVANE_UPDATER
#include "updater/update_service.hpp"
#endif

namespace torvane::bridge {
namespace {

class PrivateSessionBus : public ::testing::Environment {
 public:
  void SetUp() override {
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);
  }
  void TearDown() override {
    g_test_dbus_down(bus_);
    g_clear_object(&bus_);
  }

 private:
  GTestDBus* bus_ = nullptr;
};

#ifdef TORVANE_UPDATER
constexpr bool kUpdaterBuilt = true;
#else
constexpr bool kUpdaterBuilt = false;
#endif

[[maybe_unused]] auto* const private_bus =
    ::testing::AddGlobalTestEnvironment(new PrivateSessionBus);

Json read_contract() {
  std::ifstream file(TORVANE_SOURCE_DIR "/config/bridge-contract.json");
  return Json::parse(file);
}

const Json& contract() {
  static const Json whole = read_contract();
  return whole;
}

// Whether this build carries the command: a build without the update service has none of its.
bool built_here(const Json& command) {
  return kUpdaterBuilt || command.value("build", "") != "updater";
}

// Every service the application registers, each with collaborators the test owns.
struct Services {
  Services() {
    http.register_operations(registry);
    notification.register_operations(registry);
    network.register_operations(registry);
    downloads.register_operations(registry);
    opener.register_operations(registry);
    mirror.register_operations(registry);
    history.register_operations(registry);
#ifdef TORVANE_UPDATER
    updater.register_operations(registry);
    updater.start({}, {});
#endif
    process.register_operations(registry);
    tray.register_operations(registry);
    power.register_operations(registry);
    autostart.register_operations(registry);
    vault.register_commands(registry);
  }

  CommandRegistry registry;
  std::shared_ptr<PageTarget> page = std::make_shared<PageTarget>();
  services::HttpProxy http{
      {.allowed_origins = {"https://provider.invalid"}, .document_origin = "torvane://localhost"}};
  services::NotificationService notification{"Torvane", page};
  services::NetworkService network{page};
  app::DownloadsService downloads{page};
  services::Opener opener{g_get_tmp_dir(), [] { return std::int64_t{0}; }};
  torvane::testing::ScratchDir mirror_folder{"bridge-contract-XXXXXX"};
  services::MirrorStore mirror{mirror_folder.path()};
  torvane::testing::ScratchDir history_folder{"bridge-contract-history-XXXXXX"};
  history::HistoryService history{history_folder / "history.sqlite3", [] { return std::int64_t{0}; }};
#ifdef TORVANE_UPDATER
  updater::UpdateService updater{page};
#endif
  services::ProcessRestart process{[] {}};
  tray::TrayService tray{page};
  // No system bus: the watch answers at once that sleep is not reported.
  services::PowerService power{page, ""};
  torvane::testing::ScratchDir autostart_folder{"bridge-contract-autostart-XXXXXX"};
  services::AutostartService autostart{"dev.torvane.Test", autostart_folder.path(), "/bin/true"};
  vault::TokenVault vault;
};

CapabilitySet every_operation(const CommandRegistry& registry) {
  auto names = registry.commands();
  return {names.begin(), names.end()};
}

// The call's answer once the services have given it; none for a command that never answers.
std::optional<Reply> call(const Services& services, const CapabilitySet& granted,
                          const std::string& name, const Json& args, bool answers = true) {
  std::optional<Reply> answer;
  services.registry.dispatch(granted, name, args, [&](Reply outcome) { answer = outcome; });
  while (answers && !answer) g_main_context_iteration(nullptr, TRUE);
  return answer;
}

std::string fill(std::string text, const std::string& key, const std::string& value) {
  const std::string mark = "{" + key + "}";
  for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
    text.replace(at, mark.size(), value);
  return text;
}

std::string invalid_args_text(const std::string& command, const std::string& argument,
                              const std::string& reason) {
  const Json& texts = contract()["texts"];
  return fill(fill(fill(texts["invalidArgs"], "command", command), "argument", argument), "reason",
              reason);
}

// The text a rejection carries: the vault's rejections hold it as their message.
std::string rejection_text(const Json& command, const Reply& outcome) {
  if (command["rejectionForm"] != "vaultError") return outcome.error();
  const Json error = Json::parse(outcome.error(), nullptr, false);
  return error.is_object() ? error.value("message", outcome.error()) : outcome.error();
}

// Whether a value of this JSON kind can have the contract type; the decoders check the kind first.
bool kind_fits(const Json& type, const Json& value) {
  if (type.is_string()) {
    const std::string name = type;
    if (name == "string") return value.is_string();
    if (name == "integer") return value.is_number_integer();
    if (name == "number") return value.is_number();
    if (name == "boolean") return value.is_boolean();
    if (name == "null") return value.is_null();
    if (name == "channel") return value.is_object();
    return name == "unknown";
  }
  if (type.contains("enum")) return value.is_string();
  if (type.contains("anyOf")) {
    for (const Json& each : type["anyOf"])
      if (kind_fits(each, value)) return true;
    return false;
  }
  if (type.contains("list") || type.contains("tuple")) return value.is_array();
  return type.contains("fields") && value.is_object();
}

Json wrong_value(const Json& type) {
  for (Json candidate : {Json(7), Json("7"), Json(true)})
    if (!kind_fits(type, candidate)) return candidate;
  ADD_FAILURE() << "no value of a wrong kind for " << type;
  return nullptr;
}

Json valid_value(const Json& type, const Json& argument) {
  if (type.is_string()) {
    const std::string name = type;
    // A text every command reads as far as its own rules: a JSON text, an HTTP method token.
    if (name == "string") return "1";
    if (name == "integer") return argument.value("min", 1);
    if (name == "number") return 1.5;
    if (name == "boolean") return false;
    if (name == "channel") return {{"__channel__", 1u}};
    return nullptr;
  }
  if (type.contains("enum")) return type["enum"][0];
  if (type.contains("anyOf")) return valid_value(type["anyOf"][0], argument);
  if (type.contains("list")) return Json::array();
  if (type.contains("tuple")) {
    Json items = Json::array();
    for (const Json& each : type["tuple"]) items.push_back(valid_value(each, {}));
    return items;
  }
  Json object = Json::object();
  for (const auto& field : type["fields"].items())
    if (field.value()["required"]) object[field.key()] = valid_value(field.value()["type"], {});
  return object;
}

// Every declared argument with a value of its type, but for one that is always refused or that
// cannot go with another already given.
Json all_declared_arguments(const Json& command) {
  Json args = Json::object();
  for (const auto& argument : command["arguments"].items()) {
    const Json& declared = argument.value();
    if (declared["type"] == "never") continue;
    if (declared.contains("excludes") && args.contains(declared["excludes"])) continue;
    args[argument.key()] = valid_value(declared["type"], declared);
  }
  return args;
}

Json required_arguments(const Json& command) {
  Json args = Json::object();
  for (const auto& argument : command["arguments"].items())
    if (argument.value()["required"])
      args[argument.key()] = valid_value(argument.value()["type"], argument.value());
  return args;
}

// Values that get a call past a command's own checks to the argument read after them: the
// opener reads its program only for an address in its scope. None of the refused calls launches.
Json reaching_decoding(const std::string& name, Json args) {
  if (name == "opener.open_url") args["url"] = "https://example.invalid/";
  return args;
}

struct Refusal {
  std::string label;
  Json args;
  std::string text;
};

// The calls the contract says are refused, each with its text.
std::vector<Refusal> declared_refusals(const std::string& name, const Json& command) {
  const Json& texts = contract()["texts"];
  const Json required = reaching_decoding(name, required_arguments(command));
  std::vector<Refusal> refusals;
  Json extra = required;
  extra["notDeclared"] = 1;
  refusals.push_back({"an undeclared argument", extra,
                      invalid_args_text(name, "notDeclared", texts["undeclared"])});
  for (const auto& argument : command["arguments"].items()) {
    const std::string& key = argument.key();
    const Json& declared = argument.value();
    const std::string reason = declared["wrongType"];
    if (declared["required"]) {
      Json missing = required;
      missing.erase(key);
      refusals.push_back(
          {key + " missing", missing,
           invalid_args_text(name, key,
                             fill(fill(texts["missing"], "command", name), "argument", key))});
    }
    Json wrong = required;
    wrong[key] = wrong_value(declared["type"]);
    refusals.push_back(
        {key + " of a wrong type", wrong,
         invalid_args_text(name, key, fill(reason, "actual", wrong[key].type_name()))});
    for (const char* bound : {"min", "max"}) {
      if (!declared.contains(bound)) continue;
      Json outside = required;
      outside[key] = declared[bound].get<std::int64_t>() + (bound == std::string("min") ? -1 : 1);
      refusals.push_back({key + " beyond its " + bound, outside,
                          invalid_args_text(name, key, fill(reason, "actual", "number"))});
    }
  }
  return refusals;
}

bool is_argument_refusal(const Json& command, const Reply& outcome) {
  return !outcome.ok() && rejection_text(command, outcome).starts_with("invalid args");
}

TEST(BridgeContract, NamesEveryRegisteredCommandAndNoOther) {
  Services services;
  std::set<std::string> declared;
  for (const Json& command : contract()["commands"])
    if (built_here(command)) declared.insert(command["name"].get<std::string>());
  const auto registered = services.registry.commands();
  EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()), declared);
}

TEST(BridgeContract, AsksForAGrantExactlyWhereDeclared) {
  Services services;
  const std::string not_allowed = contract()["texts"]["notAllowed"];
  for (const Json& command : contract()["commands"]) {
    if (!built_here(command)) continue;
    const std::string name = command["name"];
    SCOPED_TRACE(name);
    // Without its arguments a command that runs refuses at once, before doing anything.
    const auto answer = call(services, {}, name, Json::object(), command["answer"] != "never");
    const bool refused_by_acl = answer && answer->error() == fill(not_allowed, "command", name);
    EXPECT_EQ(refused_by_acl, command["capability"].get<bool>());
  }
}

TEST(BridgeContract, EachCommandTakesExactlyItsDeclaredArguments) {
  Services services;
  const CapabilitySet granted = every_operation(services.registry);
  for (const Json& command : contract()["commands"]) {
    if (!built_here(command)) continue;
    const std::string name = command["name"];
    const bool answers = command["answer"] != "never";
    for (const Json& args : {all_declared_arguments(command), required_arguments(command)}) {
      SCOPED_TRACE(name + " " + args.dump());
      const auto answer = call(services, granted, name, args, answers);
      if (answer) {
        EXPECT_FALSE(is_argument_refusal(command, *answer)) << answer->error();
      }
    }
    for (const Refusal& refusal : declared_refusals(name, command)) {
      SCOPED_TRACE(name + ": " + refusal.label + " " + refusal.args.dump());
      const auto answer = call(services, granted, name, refusal.args);
      ASSERT_FALSE(answer->ok());
      EXPECT_EQ(rejection_text(command, *answer), refusal.text);
    }
  }
}

}  // namespace
}  // namespace torvane::bridge

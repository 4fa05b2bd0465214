// The port and name checks against loopback: a listening socket and a closed port, the system's
// resolver for localhost, and a resolver of the test's own for names it knows, does not know,
// or never answers.
#include "services/net_checks.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "services/http_proxy.hpp"
#include "support/proxy_call.hpp"

namespace torvane::services {
namespace {

using bridge::Json;
using bridge::Reply;
using testing::call_proxy;

struct Checks {
  Checks() { proxy.register_operations(registry); }
  Reply call(std::string_view name, const Json& args) { return call_proxy(registry, name, args); }

  HttpProxy proxy{{{}, "torvane://localhost", nullptr}};
  bridge::CommandRegistry registry;
};

// A loopback port that takes connections, or (closed) one that nothing listens on.
class LoopbackPort {
 public:
  explicit LoopbackPort(bool listening) {
    g_autoptr(GInetAddress) loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    g_autoptr(GSocketAddress) any_port = g_inet_socket_address_new(loopback, 0);
    socket_ =
        g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
    g_socket_bind(socket_, any_port, FALSE, nullptr);
    g_autoptr(GSocketAddress) bound = g_socket_get_local_address(socket_, nullptr);
    port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    if (listening)
      g_socket_listen(socket_, nullptr);
    else
      g_clear_object(&socket_);  // the port is free again, and nothing answers on it
  }
  ~LoopbackPort() { g_clear_object(&socket_); }
  LoopbackPort(const LoopbackPort&) = delete;
  LoopbackPort& operator=(const LoopbackPort&) = delete;

  int port() const { return port_; }

 private:
  GSocket* socket_ = nullptr;
  int port_ = 0;
};

TEST(NetTcpCheck, TellsAnAcceptedConnectFromARefusedOne) {
  Checks checks;
  LoopbackPort open(true);
  LoopbackPort closed(false);
  struct Case {
    const char* label;
    Json args;
    std::optional<std::string> error;
  };
  const std::vector<Case> cases = {
      {"a listening port", {{"host", "127.0.0.1"}, {"port", open.port()}}, std::nullopt},
      {"by name", {{"host", "LOCALHOST"}, {"port", open.port()}}, std::nullopt},
      {"a closed port", {{"host", "127.0.0.1"}, {"port", closed.port()}}, "refused"},
      {"a name that cannot exist", {{"host", "db.internal.invalid"}, {"port", 5432}}, "not-found"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.label);
    Reply outcome = checks.call("net.tcp_check", each.args);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    const Json& answer = outcome.value().json;
    EXPECT_EQ(answer["ok"], !each.error);
    EXPECT_GE(answer["latencyMs"].get<int>(), 0);
    EXPECT_EQ(answer.value("error", ""), each.error.value_or("")) << answer.dump();
  }
}

// The rules of a probe's URL host, and nothing of a URL around it.
TEST(NetChecks, RefuseAHostAProbeWouldRefuse) {
  Checks checks;
  for (const char* host :
       {"", "user@example.com", "example.com:80", "example.com/path", "[::1]", "0x7f.1", "127.1",
        "example.com.", "a..b", "ex ample.com", "%65xample.com", "bad\\host"}) {
    SCOPED_TRACE(host);
    EXPECT_EQ(checks.call("net.tcp_check", {{"host", host}, {"port", 443}}).error(),
              "host not allowed on the configured scope: " + std::string(host));
    EXPECT_EQ(checks.call("net.dns_check", {{"name", host}}).error(),
              "host not allowed on the configured scope: " + std::string(host));
  }
  EXPECT_EQ(check_host("Example.COM"), "example.com");
  EXPECT_EQ(check_host("::1"), "::1");
  EXPECT_EQ(check_host("bücher.example"), "xn--bcher-kva.example");
  EXPECT_EQ(checks.call("net.dns_check", {{"name", "localhost"}, {"expect", "localhost"}}).error(),
            "invalid args `expect` for command `net.dns_check`: not an IP address");
}

TEST(NetDnsCheck, ResolvesLocalhostWithTheSystemsResolver) {
  Checks checks;
  Reply outcome = checks.call("net.dns_check", {{"name", "localhost"}});
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  const Json& answer = outcome.value().json;
  EXPECT_EQ(answer["ok"], true) << answer.dump();
  ASSERT_FALSE(answer["addresses"].empty());
  for (const std::string address : answer["addresses"])
    EXPECT_TRUE(address == "127.0.0.1" || address == "::1") << address;

  outcome = checks.call("net.dns_check", {{"name", "localhost"}, {"expect", "192.0.2.1"}});
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value().json["ok"], false);
  EXPECT_EQ(outcome.value().json["error"], "mismatch");
  EXPECT_EQ(outcome.value().json["addresses"], answer["addresses"]) << "a mismatch tells what is";

  outcome = checks.call("net.dns_check", {{"name", "status.example.invalid"}});
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value().json, (Json{{"ok", false},
                                        {"latencyMs", outcome.value().json["latencyMs"]},
                                        {"addresses", Json::array()},
                                        {"error", "not-found"}}));
}

// A resolver that knows a few names, knows it does not know the others, and never answers for
// "silent.test" (until the lookup is cancelled).
struct TestResolver {
  GResolver parent;
};
struct TestResolverClass {
  GResolverClass parent_class;
};
G_DEFINE_TYPE(TestResolver, test_resolver, G_TYPE_RESOLVER)

const std::map<std::string, std::vector<const char*>> kKnownNames = {
    {"app.test", {"192.0.2.10", "2001:db8::10"}},
};

void answer_cancelled(GCancellable*, gpointer task) {
  // Answered from the loop, not from inside the cancelling call.
  g_idle_add(
      [](gpointer pending) {
        g_task_return_error_if_cancelled(G_TASK(pending));
        g_object_unref(pending);
        return G_SOURCE_REMOVE;
      },
      g_object_ref(task));
}

void lookup_by_name_async(GResolver* resolver, const gchar* name, GCancellable* cancellable,
                          GAsyncReadyCallback callback, gpointer user_data) {
  GTask* task = g_task_new(resolver, cancellable, callback, user_data);
  auto known = kKnownNames.find(name);
  if (std::string_view(name) == "silent.test") {
    g_cancellable_connect(cancellable, G_CALLBACK(answer_cancelled), g_object_ref(task),
                          g_object_unref);
  } else if (known == kKnownNames.end()) {
    g_task_return_new_error(task, G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, "unknown name");
  } else {
    GList* addresses = nullptr;
    for (const char* text : known->second)
      addresses = g_list_append(addresses, g_inet_address_new_from_string(text));
    g_task_return_pointer(task, addresses,
                          reinterpret_cast<GDestroyNotify>(g_resolver_free_addresses));
  }
  g_object_unref(task);
}

GList* lookup_by_name_finish(GResolver*, GAsyncResult* result, GError** error) {
  return static_cast<GList*>(g_task_propagate_pointer(G_TASK(result), error));
}

void test_resolver_class_init(TestResolverClass* type) {
  type->parent_class.lookup_by_name_async = lookup_by_name_async;
  type->parent_class.lookup_by_name_finish = lookup_by_name_finish;
}
void test_resolver_init(TestResolver*) {}

// The test's resolver in place of the system's while it lives.
class ResolverInPlace {
 public:
  ResolverInPlace() : system_(g_resolver_get_default()) {
    g_autoptr(GResolver) ours = G_RESOLVER(g_object_new(test_resolver_get_type(), nullptr));
    g_resolver_set_default(ours);
  }
  ~ResolverInPlace() {
    g_resolver_set_default(system_);
    g_object_unref(system_);
  }
  ResolverInPlace(const ResolverInPlace&) = delete;
  ResolverInPlace& operator=(const ResolverInPlace&) = delete;

 private:
  GResolver* system_;
};

TEST(NetDnsCheck, AnswersWhatTheResolverKnowsAndWhenItIsSilent) {
  ResolverInPlace resolver;
  Checks checks;
  struct Case {
    const char* label;
    Json args;
    Json addresses;
    std::optional<std::string> error;
  };
  const Json known = {"192.0.2.10", "2001:db8::10"};
  const std::vector<Case> cases = {
      {"a known name", {{"name", "app.test"}}, known, std::nullopt},
      {"the expected address among others",
       {{"name", "app.test"}, {"expect", "2001:DB8:0::10"}},
       known,
       std::nullopt},
      {"an address not among them",
       {{"name", "app.test"}, {"expect", "192.0.2.11"}},
       known,
       "mismatch"},
      {"an unknown name", {{"name", "gone.test"}}, Json::array(), "not-found"},
      {"no answer in time", {{"name", "silent.test"}, {"timeoutMs", 50}}, Json::array(), "timeout"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.label);
    Reply outcome = checks.call("net.dns_check", each.args);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    const Json& answer = outcome.value().json;
    EXPECT_EQ(answer["ok"], !each.error);
    EXPECT_EQ(answer["addresses"], each.addresses);
    EXPECT_EQ(answer.value("error", ""), each.error.value_or("")) << answer.dump();
  }
}

TEST(NetDnsCheck, EndsWithItsDocument) {
  ResolverInPlace resolver;
  Checks checks;
  std::optional<Reply> answer;
  checks.registry.dispatch(testing::kProxyGranted, "net.dns_check", {{"name", "silent.test"}},
                           [&](Reply outcome) { answer = std::move(outcome); });
  checks.registry.document_gone();
  ASSERT_TRUE(testing::run_until([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->error(), "Request canceled");
}

}  // namespace
}  // namespace torvane::services

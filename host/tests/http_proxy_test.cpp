// The proxy against a real libsoup server on loopback over TLS, trusted through a throw-away CA.
#include "services/http_proxy.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "support/http_test_ca.hpp"
#include "support/http_test_server.hpp"
#include "support/proxy_call.hpp"
#include "support/raw_http_server.hpp"

namespace torvane::services {
namespace {

using bridge::Json;
using bridge::Reply;
using testing::TestServer;

using testing::call_proxy;
using testing::kProxyGranted;

class HttpProxyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    certificates_ = torvane::testing::TestCertificates::create(error);
    ASSERT_NE(certificates_, nullptr) << error;
  }
  static void TearDownTestSuite() { certificates_.reset(); }

  void SetUp() override {
    g_autoptr(GError) error = nullptr;
    database_ = g_tls_file_database_new(certificates_->ca_file().c_str(), &error);
    ASSERT_NE(database_, nullptr) << error->message;
    server_.emplace(certificates_.get());
    proxy_.emplace(HttpProxyConfig{{server_->origin()}, "torvane://localhost", database_});
    proxy_->register_operations(registry_);
  }
  void TearDown() override {
    proxy_.reset();
    server_.reset();
    g_clear_object(&database_);
  }

  Reply call(std::string_view name, const Json& args) { return call_proxy(registry_, name, args); }

  Json fetch_args(std::string method, std::string path, Json body = nullptr) {
    return {{"id", ++last_id_},
            {"method", std::move(method)},
            {"url", server_->origin() + path},
            {"headers", Json::array()},
            {"body", std::move(body)}};
  }

  static std::unique_ptr<torvane::testing::TestCertificates> certificates_;
  GTlsDatabase* database_ = nullptr;
  std::optional<TestServer> server_;
  bridge::CommandRegistry registry_;
  std::optional<HttpProxy> proxy_;
  int last_id_ = 0;
};

std::unique_ptr<torvane::testing::TestCertificates> HttpProxyTest::certificates_;

TEST_F(HttpProxyTest, SendsTheRequestTheServerExpects) {
  server_->route("/echo", [](SoupServerMessage* m) {
    TestServer::answer(m, 200, "{\"ok\":true}", "application/json");
  });
  struct Case {
    const char* method;
    Json body;
    const char* content_length;  // nullptr: the request leaves without one
  };
  for (const auto& c : {Case{"GET", nullptr, nullptr}, Case{"POST", nullptr, "0"},
                        Case{"PUT", nullptr, "0"}, Case{"POST", "{\"name\":\"x\"}", "12"}}) {
    Reply outcome = call("http.fetch", fetch_args(c.method, "/echo", c.body));
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(outcome.value().json["status"], 200);
    EXPECT_EQ(outcome.value().json["body"], "{\"ok\":true}");
    EXPECT_EQ(outcome.value().json["url"], server_->origin() + "/echo");

    const auto& seen = server_->requests().back();
    EXPECT_EQ(seen.method, c.method);
    const std::string* length = seen.header("Content-Length");
    if (c.content_length)
      EXPECT_TRUE(length && *length == c.content_length) << c.method;
    else
      EXPECT_EQ(length, nullptr) << c.method;
    EXPECT_EQ(seen.body, c.body.is_null() ? "" : c.body.get<std::string>());
    EXPECT_EQ(*seen.header("Origin"), "torvane://localhost");
    EXPECT_EQ(*seen.header("User-Agent"), "torvane-http-proxy/" TORVANE_VERSION);
  }
}

TEST_F(HttpProxyTest, AnswersStatusHeadersAndBodyAsTheServerSentThem) {
  server_->route("/empty", [](SoupServerMessage* m) { TestServer::answer(m, 204); });
  server_->route("/missing", [](SoupServerMessage* m) { TestServer::answer(m, 404, "nope"); });
  server_->route("/bytes", [](SoupServerMessage* m) {
    TestServer::answer(m, 200, std::string_view("\x89PNG\x00\xff", 6), "image/png");
  });

  Json empty = call("http.fetch", fetch_args("DELETE", "/empty")).value().json;
  EXPECT_EQ(empty["status"], 204);
  EXPECT_EQ(empty["statusText"], "No Content");
  EXPECT_EQ(empty["body"], "");

  Reply missing = call("http.fetch", fetch_args("GET", "/missing"));
  ASSERT_TRUE(missing.ok()) << "a 404 is an answer, not a failure";
  EXPECT_EQ(missing.value().json["status"], 404);
  EXPECT_EQ(missing.value().json["body"], "nope");

  Json bytes = call("http.fetch", fetch_args("GET", "/bytes")).value().json;
  EXPECT_EQ(bytes["bodyEncoding"], "base64");
  EXPECT_EQ(bytes["body"], "iVBORwD/");
  EXPECT_NE(std::find(bytes["headers"].begin(), bytes["headers"].end(),
                      Json::array({"Content-Type", "image/png"})),
            bytes["headers"].end());
}

TEST_F(HttpProxyTest, RefusesUrlsOffTheListWithoutSendingAnything) {
  std::string port = std::to_string(server_->port());
  for (const std::string& url : std::vector<std::string>{
           "https://localhost:" + port + "/x", "http://127.0.0.1:" + port + "/x",
           std::string("https://127.0.0.1:1/x"), "https://user@127.0.0.1:" + port + "/x",
           "https://0x7f.1:" + port + "/x", "https://127.0.0.1.:" + port + "/x"}) {
    Json args = fetch_args("GET", "/x");
    args["url"] = url;
    Reply outcome = call("http.fetch", args);
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), "url not allowed on the configured scope: " + url);
  }
  EXPECT_TRUE(server_->requests().empty());
}

// A "%" that starts no escape (a typo in a health endpoint) is sent encoded, the way a browser
// sends it, by fetch and probe alike; it used to take the whole process down.
TEST_F(HttpProxyTest, StrayPercentSignsAreEncodedBeforeSending) {
  server_->route("/health", [](SoupServerMessage* m) { TestServer::answer(m, 200, "up"); });
  struct Case {
    const char* typed;
    const char* sent_query;
  };
  for (const auto& c :
       {Case{"/health?threshold=50%", "threshold=50%25"},
        Case{"/health?a=%zz&b=%4", "a=%25zz&b=%254"}, Case{"/health?kept=%2F%", "kept=%2F%25"}}) {
    for (std::string command : {"http.fetch", "http.probe"}) {
      SCOPED_TRACE(command + " " + c.typed);
      Json args = fetch_args("GET", c.typed);
      if (command == "http.probe") args = {{"url", args["url"]}};
      Reply outcome = call(command, args);
      ASSERT_TRUE(outcome.ok()) << outcome.error();
      EXPECT_EQ(outcome.value().json["status"], 200);
      EXPECT_EQ(server_->requests().back().query, c.sent_query);
    }
  }
}

// Headers that describe the connection or the user are the proxy's to set, never the page's:
// over TLS the server must see its own Host, whatever the page asked for.
TEST_F(HttpProxyTest, ForbiddenRequestHeadersNeverLeave) {
  server_->route("/h", [](SoupServerMessage* m) { TestServer::answer(m, 200, "ok"); });
  Json headers = Json::array();
  for (auto [name, value] : {std::pair{"Host", "attacker.example"},
                             {"Content-Length", "999"},
                             {"Transfer-Encoding", "chunked"},
                             {"Connection", "close"},
                             {"Upgrade", "websocket"},
                             {"Keep-Alive", "timeout=5"},
                             {"TE", "trailers"},
                             {"Trailer", "X-Sum"},
                             {"Expect", "100-continue"},
                             {"Proxy-Authorization", "Basic eA=="},
                             {"Sec-Fetch-Site", "none"},
                             {"X-Kept", "yes"}})
    headers.push_back({name, value});
  const std::string own_host = "127.0.0.1:" + std::to_string(server_->port());
  for (std::string command : {"http.fetch", "http.probe"}) {
    SCOPED_TRACE(command);
    Json args = fetch_args("GET", "/h");
    args["headers"] = headers;
    if (command == "http.probe") args = {{"url", args["url"]}, {"headers", headers}};
    Reply outcome = call(command, args);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    const auto& seen = server_->requests().back();
    ASSERT_NE(seen.header("Host"), nullptr);
    EXPECT_EQ(*seen.header("Host"), own_host);
    for (const char* name : {"Content-Length", "Transfer-Encoding", "Upgrade", "Keep-Alive", "TE",
                             "Trailer", "Expect", "Proxy-Authorization", "Sec-Fetch-Site"})
      EXPECT_EQ(seen.header(name), nullptr) << name;
    const std::string* kept = seen.header("X-Kept");
    EXPECT_EQ(kept != nullptr, command == "http.fetch") << "a probe carries only a few headers";
  }

  // A header that would break the header block is refused before anything is sent.
  const std::size_t sent = server_->requests().size();
  for (auto [name, value] :
       {std::pair{std::string("X-Split"), std::string("a\r\nHost: attacker.example")},
        {std::string("X-Lf"), std::string("a\nb")},
        {std::string("X-Nul"), std::string("a\0b", 3)},
        {std::string("X-Bad\r\nName"), std::string("v")}}) {
    for (std::string command : {"http.fetch", "http.probe"}) {
      Json args = fetch_args("GET", "/h");
      args["headers"] = Json::array({Json::array({name, value})});
      if (command == "http.probe") args = {{"url", args["url"]}, {"headers", args["headers"]}};
      EXPECT_EQ(call(command, args).error(),
                "invalid args `headers` for command `" + command + "`: invalid header " + name);
    }
  }
  EXPECT_EQ(server_->requests().size(), sent);
}

// The body comes back exactly as the headers describe it: no encoding is asked for that the page
// did not name, and a server that compresses anyway is answered with its bytes and its headers.
TEST_F(HttpProxyTest, ResponseHeadersDescribeTheBodyReturned) {
  static const std::string gzipped = [] {
    gsize size = 0;
    g_autofree guchar* bytes = g_base64_decode("H4sIAAAAAAAAA8tIzcnJV0ivyiwAABlq0t8KAAAA", &size);
    return std::string(reinterpret_cast<const char*>(bytes), size);
  }();
  server_->route("/gz", [](SoupServerMessage* m) {
    soup_message_headers_append(soup_server_message_get_response_headers(m), "Content-Encoding",
                                "gzip");
    TestServer::answer(m, 200, gzipped, "text/plain");
  });
  Reply outcome = call("http.fetch", fetch_args("GET", "/gz"));
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(server_->requests().back().header("Accept-Encoding"), nullptr);

  const Json& answer = outcome.value().json;
  std::map<std::string, std::string> headers;
  for (const auto& pair : answer["headers"]) headers[pair[0]] = pair[1];
  EXPECT_EQ(headers["Content-Encoding"], "gzip");
  EXPECT_EQ(headers["Content-Length"], std::to_string(gzipped.size()));
  ASSERT_EQ(answer["bodyEncoding"], "base64");
  EXPECT_EQ(answer["body"], "H4sIAAAAAAAAA8tIzcnJV0ivyiwAABlq0t8KAAAA");

  Json ranged = fetch_args("GET", "/gz");
  ranged["headers"] = Json::array({Json::array({"Range", "bytes=0-3"})});
  ASSERT_TRUE(call("http.fetch", ranged).ok());
  EXPECT_EQ(*server_->requests().back().header("Accept-Encoding"), "identity");
}

TEST_F(HttpProxyTest, FollowsRedirectsOnlyWithinTheList) {
  std::string off_list = "https://localhost:" + std::to_string(server_->port()) + "/final";
  server_->route("/final", [](SoupServerMessage* m) { TestServer::answer(m, 200, "arrived"); });
  server_->route("/inside",
                 [](SoupServerMessage* m) { soup_server_message_set_redirect(m, 303, "/final"); });
  server_->route("/outside", [off_list](SoupServerMessage* m) {
    soup_server_message_set_redirect(m, 302, off_list.c_str());
  });

  Reply outcome = call("http.fetch", fetch_args("POST", "/inside", "{}"));
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  Json followed = outcome.value().json;
  EXPECT_EQ(followed["status"], 200);
  EXPECT_EQ(followed["body"], "arrived");
  EXPECT_EQ(followed["url"], server_->origin() + "/final");
  ASSERT_EQ(server_->requests().size(), 2u);
  EXPECT_EQ(server_->requests()[1].method, "GET") << "303 continues as GET";
  EXPECT_EQ(server_->requests()[1].body, "");

  Json kept = call("http.fetch", fetch_args("GET", "/outside")).value().json;
  EXPECT_EQ(kept["status"], 302);
  EXPECT_EQ(kept["url"], server_->origin() + "/outside");
  EXPECT_EQ(server_->requests().size(), 3u) << "the off-list target was never asked";

  Json limited = fetch_args("GET", "/inside");
  limited["maxRedirections"] = 0;
  EXPECT_EQ(call("http.fetch", limited).value().json["status"], 303);
}

TEST_F(HttpProxyTest, RedirectsKeepCredentialsOnTheirOwnOrigin) {
  TestServer other(certificates_.get());
  HttpProxy proxy({{server_->origin(), other.origin()}, "torvane://localhost", database_});
  bridge::CommandRegistry registry;
  proxy.register_operations(registry);
  std::string elsewhere = other.origin() + "/final";
  server_->route("/final", [](SoupServerMessage* m) { TestServer::answer(m, 200, "here"); });
  other.route("/final", [](SoupServerMessage* m) { TestServer::answer(m, 200, "there"); });
  server_->route("/same",
                 [](SoupServerMessage* m) { soup_server_message_set_redirect(m, 307, "/final"); });
  server_->route("/other", [elsewhere](SoupServerMessage* m) {
    soup_server_message_set_redirect(m, 307, elsewhere.c_str());
  });

  for (auto [path, server, body, keeps_token] : {std::tuple{"/same", &*server_, "here", true},
                                                 std::tuple{"/other", &other, "there", false}}) {
    Json args = fetch_args("GET", path);
    args["headers"] = Json::array({Json::array({"Authorization", "Bearer secret"})});
    Reply outcome = call_proxy(registry, "http.fetch", args);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(outcome.value().json["body"], body);
    EXPECT_EQ(server->requests().back().header("Authorization") != nullptr, keeps_token) << path;
  }
}

TEST_F(HttpProxyTest, CancelAbortsARequestInFlight) {
  int id = 0;
  server_->route("/hang", [this, &id](SoupServerMessage* m) {
    soup_server_message_pause(m);
    // The request has reached the server: now the page gives up on it.
    registry_.dispatch(kProxyGranted, "http.cancel", {{"id", id}},
                       [](Reply answer) { EXPECT_TRUE(answer.ok()); });
  });
  for (std::string command : {"http.fetch", "http.probe"}) {
    Json args = fetch_args("GET", "/hang");
    id = args["id"];
    if (command == "http.probe") args = {{"id", id}, {"url", args["url"]}};
    Reply outcome = call(command, args);
    EXPECT_EQ(outcome.error(), "Request canceled") << command;
    EXPECT_TRUE(call("http.cancel", {{"id", id}}).ok())
        << "cancelling a finished request is harmless";
  }
}

// A proxy of the page's choosing would see the provider's token in clear: the request is refused
// before anything leaves, for the named proxy and the target alike.
TEST_F(HttpProxyTest, RefusesAProxyThePageNames) {
  testing::RawHttpServer listener;
  Json args = fetch_args("GET", "/x");
  args["headers"] = Json::array({Json::array({"Authorization", "Bearer secret"})});
  args["proxy"] = listener.origin();
  EXPECT_EQ(call("http.fetch", args).error(),
            "invalid args `proxy` for command `http.fetch`: requests go through the system's "
            "proxy settings");
  EXPECT_EQ(listener.open_connections(), 0u);
  EXPECT_TRUE(listener.requests().empty());
  EXPECT_TRUE(server_->requests().empty());
}

// When its document is gone (the bridge tells the registry), every request it left is cancelled,
// the probes it sent without id too, and their connections are closed.
TEST(HttpProxyDocument, ADocumentsRequestsEndWithIt) {
  testing::RawHttpServer silent;
  for (const char* path : {"/fetch", "/probe"}) silent.script(path, {});  // no answer, ever
  HttpProxy proxy({{silent.origin()}, "torvane://localhost", nullptr});
  bridge::CommandRegistry registry;
  proxy.register_operations(registry);
  // Outlives the test should it stop early: the answers may still come.
  auto outcomes = std::make_shared<std::vector<std::optional<Reply>>>(2);
  const std::pair<const char*, Json> calls[] = {
      {"http.fetch", {{"id", 1}, {"method", "GET"}, {"url", silent.origin() + "/fetch"}}},
      {"http.probe", {{"url", silent.origin() + "/probe"}}}};
  for (std::size_t i = 0; i < std::size(calls); ++i)
    registry.dispatch(kProxyGranted, calls[i].first, calls[i].second,
                      [outcomes, i](Reply answer) { (*outcomes)[i] = std::move(answer); });
  ASSERT_TRUE(testing::run_until([&] { return silent.requests().size() == 2; }));
  registry.document_gone();
  ASSERT_TRUE(testing::run_until([&] { return (*outcomes)[0] && (*outcomes)[1]; }));
  for (const auto& outcome : *outcomes) EXPECT_EQ(outcome->error(), "Request canceled");
  EXPECT_TRUE(testing::run_until([&] { return silent.open_connections() == 0; }));
}

TEST(HttpProxyBody, CancelStopsABodyHalfRead) {
  testing::RawHttpServer server;
  server.script("/", {testing::RawStep::send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" +
                                             std::string(30000, 'x'))});
  HttpProxy proxy({{server.origin()}, "torvane://localhost", nullptr});
  bridge::CommandRegistry registry;
  proxy.register_operations(registry);
  // The first part of the body has long arrived when the page gives up.
  guint cancel = g_timeout_add(
      300,
      [](gpointer registry) {
        static_cast<bridge::CommandRegistry*>(registry)->dispatch(
            kProxyGranted, "http.cancel", {{"id", 7}},
            [](Reply answer) { EXPECT_TRUE(answer.ok()); });
        return G_SOURCE_REMOVE;
      },
      &registry);
  Reply outcome = call_proxy(registry, "http.fetch",
                             {{"id", 7}, {"method", "GET"}, {"url", server.origin() + "/"}});
  EXPECT_EQ(outcome.error(), "Request canceled");
  // An answer before the cancel would leave the timer pointing at this registry.
  if (GSource* pending = g_main_context_find_source_by_id(nullptr, cancel))
    g_source_destroy(pending);
}

TEST_F(HttpProxyTest, TransportFailuresRejectWithTheTransportText) {
  HttpProxy untrusting({{server_->origin()}, "torvane://localhost", nullptr});
  bridge::CommandRegistry registry;
  untrusting.register_operations(registry);
  Reply outcome = call_proxy(registry, "http.fetch", fetch_args("GET", "/x"));
  ASSERT_FALSE(outcome.ok());
  EXPECT_FALSE(outcome.error().empty());
  EXPECT_NE(outcome.error(), "Request canceled");
  EXPECT_TRUE(server_->requests().empty()) << "the certificate was refused before any request";
}

// The connect timeout is generous so that a busy machine's slow TLS handshake does not trip it.
TEST_F(HttpProxyTest, ConnectTimeoutLeavesASlowAnswerAlone) {
  server_->route("/slow", [](SoupServerMessage* m) {
    soup_server_message_pause(m);
    g_timeout_add(
        2500,
        [](gpointer message) {
          auto* paused = static_cast<SoupServerMessage*>(message);
          TestServer::answer(paused, 200, "late");
          soup_server_message_unpause(paused);
          return G_SOURCE_REMOVE;
        },
        m);
  });
  Json args = fetch_args("GET", "/slow");
  args["connectTimeout"] = 1500;
  Reply outcome = call("http.fetch", args);
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value().json["body"], "late");
}

TEST_F(HttpProxyTest, RefusesToRelaxCertificateChecks) {
  Json args = fetch_args("GET", "/x");
  args["danger"] = {{"acceptInvalidCerts", true}, {"acceptInvalidHostnames", false}};
  Reply outcome = call("http.fetch", args);
  EXPECT_EQ(outcome.error(), "certificate and host name checks cannot be relaxed");
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(HttpProxyTest, ProbeAnswersStatusAndLatencyWithoutBody) {
  server_->route("/health", [](SoupServerMessage* m) {
    TestServer::answer(m, 503, std::string(256 * 1024, 'x'));
  });
  std::string on_list = server_->origin() + "/health";
  std::string off_list = "https://localhost:" + std::to_string(server_->port()) + "/health";
  Json headers = Json::array({Json::array({"Authorization", "Bearer secret"})});

  Reply outcome = call("http.probe", {{"url", on_list}, {"headers", headers}});
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value().json["status"], 503);
  EXPECT_EQ(outcome.value().json["ok"], false);
  EXPECT_GE(outcome.value().json["latencyMs"].get<int>(), 0);
  EXPECT_TRUE(outcome.value().json.contains("tls")) << outcome.value().json.dump();
  EXPECT_EQ(outcome.value().json.size(), 4u) << "no body: " << outcome.value().json.dump();
  EXPECT_EQ(*server_->requests().back().header("Authorization"), "Bearer secret");

  outcome = call("http.probe", {{"url", off_list}, {"headers", headers}});
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value().json["status"], 503);
  EXPECT_EQ(server_->requests().back().header("Authorization"), nullptr)
      << "credentials stay with the providers";

  EXPECT_EQ(call("http.probe", {{"url", "https://user@localhost/"}}).error(),
            "url not allowed on the configured scope: https://user@localhost/");
}

// A probe may go to any host: of the page's headers it carries only the few that ask for a kind
// of answer, and the token only to a provider's origin. The rest are dropped without a word.
TEST_F(HttpProxyTest, ProbesCarryOnlyTheHeadersTheyNeed) {
  server_->route("/health", [](SoupServerMessage* m) { TestServer::answer(m, 200, "up"); });
  Json headers = Json::array();
  for (auto [name, value] : {std::pair{"Accept", "application/json"},
                             {"Cache-Control", "no-cache"},
                             {"User-Agent", "probe/1"},
                             {"Authorization", "Bearer secret"},
                             {"X-Api-Key", "secret"},
                             {"Cookie", "session=secret"},
                             {"X-Custom", "anything"}})
    headers.push_back({name, value});
  const std::string port = std::to_string(server_->port());
  for (auto [url, to_provider] : {std::pair{server_->origin() + "/health", true},
                                  {"https://localhost:" + port + "/health", false}}) {
    SCOPED_TRACE(url);
    Reply outcome = call("http.probe", {{"url", url}, {"headers", headers}});
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    const auto& seen = server_->requests().back();
    EXPECT_EQ(*seen.header("Accept"), "application/json");
    EXPECT_EQ(*seen.header("Cache-Control"), "no-cache");
    EXPECT_EQ(*seen.header("User-Agent"), "probe/1");
    EXPECT_EQ(seen.header("Authorization") != nullptr, to_provider);
    for (const char* dropped : {"X-Api-Key", "Cookie", "X-Custom"})
      EXPECT_EQ(seen.header(dropped), nullptr) << dropped;
  }
}

TEST_F(HttpProxyTest, ProbeGivesUpAfterItsTimeLimit) {
  server_->route("/stuck", [](SoupServerMessage* m) { soup_server_message_pause(m); });
  Reply outcome = call("http.probe", {{"url", server_->origin() + "/stuck"}, {"timeoutMs", 200}});
  EXPECT_EQ(outcome.error(), "No answer within 200 ms");
}

// The page's time limit for a probe is never longer than the total of any request.
TEST(HttpProxyProbe, ItsTimeLimitIsAtMostTheTotal) {
  testing::RawHttpServer silent;
  silent.script("/", {});  // no answer, ever
  HttpProxy proxy({{}, "torvane://localhost", nullptr, HttpLimits{.total_ms = 300}});
  bridge::CommandRegistry registry;
  proxy.register_operations(registry);
  Reply outcome =
      call_proxy(registry, "http.probe", {{"url", silent.origin() + "/"}, {"timeoutMs", 600000}});
  EXPECT_EQ(outcome.error(), "No answer within 300 ms");
}

}  // namespace
}  // namespace torvane::services

// What a probe tells beyond status and latency: the certificate of an https endpoint (from
// servers on loopback whose certificates end when the test says) and the verdict of an assertion
// on the body (from a peer that sends exactly the bytes a case scripts).
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <optional>
#include <string>
#include <vector>

#include "services/http_proxy.hpp"
#include "services/tls_facts.hpp"
#include "support/dated_certificates.hpp"
#include "support/proxy_call.hpp"
#include "support/raw_http_server.hpp"

namespace torvane::services {
namespace {

using bridge::Json;
using bridge::Reply;
using testing::call_proxy;
using testing::RawHttpServer;
using testing::RawStep;

// A libsoup server on 127.0.0.1 presenting `certificate`; it answers every path with 200.
class TlsServer {
 public:
  explicit TlsServer(GTlsCertificate* certificate) : server_(soup_server_new(nullptr, nullptr)) {
    soup_server_set_tls_certificate(server_, certificate);
    soup_server_add_handler(
        server_, nullptr,
        [](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer) {
          soup_server_message_set_status(message, 200, nullptr);
          soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_STATIC, "up", 2);
        },
        nullptr, nullptr);
    g_autoptr(GError) error = nullptr;
    auto options = static_cast<SoupServerListenOptions>(SOUP_SERVER_LISTEN_IPV4_ONLY |
                                                        SOUP_SERVER_LISTEN_HTTPS);
    if (!soup_server_listen_local(server_, 0, options, &error)) {
      ADD_FAILURE() << error->message;
      return;
    }
    GSList* uris = soup_server_get_uris(server_);
    port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  ~TlsServer() {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/health"; }

 private:
  SoupServer* server_;
  int port_ = 0;
};

// When the certificate that ends in `days` from now ends, by the probe's ISO 8601 text.
gint64 days_from_now(const std::string& iso8601) {
  g_autoptr(GDateTime) ends = g_date_time_new_from_iso8601(iso8601.c_str(), nullptr);
  if (!ends) return G_MININT64;
  g_autoptr(GDateTime) now = g_date_time_new_now_utc();
  return g_date_time_difference(ends, now) / G_TIME_SPAN_HOUR;
}

TEST(HttpProbeCertificate, TellsEachCertificatesFactsAndWhyOneWasRefused) {
  testing::DatedCertificates certificates;
  ASSERT_TRUE(certificates.error().empty()) << certificates.error();
  g_autoptr(GError) error = nullptr;
  g_autoptr(GTlsDatabase) database =
      g_tls_file_database_new(certificates.trusted_authority_file().c_str(), &error);
  ASSERT_NE(database, nullptr) << error->message;
  HttpProxy proxy({{}, "torvane://localhost", database});
  bridge::CommandRegistry registry;
  proxy.register_operations(registry);

  struct Case {
    const char* label;
    testing::LeafCertificate leaf;
    std::optional<std::string> refused;  // the tlsError; none when the probe got its answer
    const char* issuer;
  };
  const std::vector<Case> cases = {
      {"two days left", {.ends_in_days = 2}, std::nullopt, "Torvane trusted test CA"},
      {"ten days left", {.ends_in_days = 10}, std::nullopt, "Torvane trusted test CA"},
      {"ended yesterday", {.ends_in_days = -1}, "expired", "Torvane trusted test CA"},
      {"an issuer no one trusts",
       {.ends_in_days = 10, .by_stranger = true},
       "unknown-issuer",
       "Torvane stranger test CA"},
      {"made out to another name",
       {.ends_in_days = 10, .names = "DNS:elsewhere.invalid"},
       "name-mismatch",
       "Torvane trusted test CA"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.label);
    g_autoptr(GTlsCertificate) certificate = certificates.make(each.leaf);
    ASSERT_NE(certificate, nullptr) << certificates.error();
    TlsServer server(certificate);
    // The second probe of an accepted certificate goes on the kept connection, which no
    // handshake shows again: its facts must still come.
    for (int round : {1, 2}) {
      SCOPED_TRACE(round);
      Reply outcome = call_proxy(registry, "http.probe", {{"url", server.url()}});
      ASSERT_TRUE(outcome.ok()) << outcome.error();
      const Json& answer = outcome.value().json;
      EXPECT_EQ(answer["status"], each.refused ? 0 : 200) << answer.dump();
      EXPECT_EQ(answer["ok"], !each.refused);
      EXPECT_GE(answer["latencyMs"].get<int>(), 0);
      EXPECT_EQ(answer.contains("tlsError"), each.refused.has_value()) << answer.dump();
      if (each.refused) {
        EXPECT_EQ(answer["tlsError"], *each.refused);
      }
      ASSERT_TRUE(answer.contains("tls")) << answer.dump();
      const Json& tls = answer["tls"];
      EXPECT_EQ(tls["issuer"], each.issuer);
      const gint64 days_left = tls["daysLeft"];
      EXPECT_TRUE(days_left == each.leaf.ends_in_days || days_left == each.leaf.ends_in_days - 1)
          << days_left;
      const std::string ends = tls["notValidAfter"];
      EXPECT_TRUE(ends.ends_with("Z")) << ends;
      EXPECT_NEAR(days_from_now(ends), each.leaf.ends_in_days * 24, 1) << ends;
    }
  }
}

// Issuers' names as GnuTLS writes them: the CN wherever it stands, never one that is only text
// inside another attribute's value.
TEST(HttpProbeCertificate, NamesTheIssuerByItsCommonName) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"CN=R3,O=Example Trust,C=US", "R3"},
      {"C=US,O=Acme\\, Inc.,CN=Acme CA", "Acme CA"},
      {"CN=Acme\\, Inc. CA,O=Acme", "Acme, Inc. CA"},
      {"OU=CN=forged,CN=real", "real"},
      {"O=Acme\\,CN=forged", "O=Acme\\,CN=forged"},
      {"O=Acme,C=US", "O=Acme,C=US"},
      {"", ""},
  };
  for (auto [name, expected] : cases) EXPECT_EQ(issuer_common_name(name), expected) << name;
}

std::string sized(std::string_view body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

std::string chunked(std::string_view body) {
  std::string out =
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
      "Transfer-Encoding: chunked\r\n\r\n";
  for (std::size_t at = 0; at < body.size(); at += 5000) {
    std::string_view piece = body.substr(at, 5000);
    g_autofree char* size = g_strdup_printf("%zx\r\n", piece.size());
    out += size + std::string(piece) + "\r\n";
  }
  return out + "0\r\n\r\n";
}

Json contains(std::string text) { return {{"kind", "contains"}, {"text", std::move(text)}}; }
Json field(std::string path, Json equals) {
  return {{"kind", "json-field"}, {"path", std::move(path)}, {"equals", std::move(equals)}};
}

TEST(HttpProbeAssertion, AnswersOnlyTheVerdictOnTheBodysFirst64KiB) {
  const std::string filler(64 * 1024, 'x');
  struct Case {
    const char* label;
    std::string body;
    Json assertion;
    const char* verdict;
  };
  const std::vector<Case> cases = {
      {"text found", "<p>All systems operational</p>", contains("operational"), "match"},
      {"text missing", "<p>Degraded</p>", contains("operational"), "no-match"},
      {"text in the first 64 KiB of more", "needle" + filler, contains("needle"), "match"},
      {"text past the first 64 KiB", filler + "needle", contains("needle"), "too-large"},
      {"exactly 64 KiB without the text", filler, contains("needle"), "no-match"},
      {"a text field", R"({"status":"ok"})", field("status", "ok"), "match"},
      {"a text field that differs", R"({"status":"down"})", field("status", "ok"), "no-match"},
      {"a number", R"({"count":3,"load":0.5})", field("load", 0.5), "match"},
      {"a number against its text", R"({"count":"3"})", field("count", 3), "no-match"},
      {"a nested boolean", R"({"checks":{"db":{"ok":true}}})", field("checks.db.ok", true),
       "match"},
      {"a nested boolean that differs", R"({"checks":{"db":{"ok":false}}})",
       field("checks.db.ok", true), "no-match"},
      {"null", R"({"error":null})", field("error", nullptr), "match"},
      {"a missing field is not null", R"({})", field("error", nullptr), "no-match"},
      {"through a list", R"({"items":[{"ok":false},{"ok":true}]})", field("items.1.ok", true),
       "match"},
      {"not JSON", "<html>up</html>", field("status", "ok"), "not-json"},
      {"JSON longer than 64 KiB", R"({"status":"ok","pad":")" + filler + R"("})",
       field("status", "ok"), "too-large"},
      {"nested as deep as 64 KiB allows", std::string(30000, '[') + std::string(30000, ']'),
       field("0", 1), "no-match"},
  };
  using Framing = std::string (*)(std::string_view);
  for (auto [framing, frame] :
       {std::pair<const char*, Framing>{"sized", sized}, {"chunked", chunked}}) {
    RawHttpServer server;
    for (std::size_t i = 0; i < cases.size(); ++i)
      server.script("/" + std::to_string(i), {RawStep::send(frame(cases[i].body))});
    HttpProxy proxy({{}, "torvane://localhost", nullptr});
    bridge::CommandRegistry registry;
    proxy.register_operations(registry);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(std::string(framing) + ", " + cases[i].label);
      Reply outcome = call_proxy(
          registry, "http.probe",
          {{"url", server.origin() + "/" + std::to_string(i)}, {"assert", cases[i].assertion}});
      ASSERT_TRUE(outcome.ok()) << outcome.error();
      const Json expected = {{"status", 200}, {"ok", true}, {"assertion", cases[i].verdict}};
      Json answer = outcome.value().json;
      answer.erase("latencyMs");
      EXPECT_EQ(answer, expected) << "nothing of the body, and no tls over http";
    }
  }
}

TEST(HttpProbeAssertion, RefusesAnAssertionItCannotRead) {
  RawHttpServer server;
  HttpProxy proxy({{}, "torvane://localhost", nullptr});
  bridge::CommandRegistry registry;
  proxy.register_operations(registry);
  const std::vector<Json> refused = {
      "operational",
      {{"kind", "regex"}, {"text", "up"}},
      contains(""),
      contains(std::string(1001, 'a')),
      {{"kind", "contains"}, {"text", "up"}, {"also", 1}},
      {{"kind", "contains"}, {"text", 7}},
      field("", true),
      field("checks..ok", true),
      field(".ok", true),
      field(std::string(201, 'a'), true),
      field("status", Json::object({{"ok", true}})),
      field("status", Json::array()),
      {{"kind", "json-field"}, {"path", "status"}},
  };
  for (const Json& assertion : refused) {
    SCOPED_TRACE(assertion.dump());
    Reply outcome =
        call_proxy(registry, "http.probe", {{"url", server.origin() + "/"}, {"assert", assertion}});
    ASSERT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.error().starts_with("invalid args `assert` for command `http.probe`: "))
        << outcome.error();
  }
  // A text of 1000 characters counts characters, not bytes.
  Reply outcome = call_proxy(registry, "http.probe",
                             {{"url", server.origin() + "/"}, {"assert", contains([] {
                                                                 std::string text;
                                                                 for (int i = 0; i < 1000; ++i)
                                                                   text += "é";
                                                                 return text;
                                                               }())}});
  EXPECT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(server.requests().size(), 1u) << "only the readable assertion was sent";
}

}  // namespace
}  // namespace torvane::services

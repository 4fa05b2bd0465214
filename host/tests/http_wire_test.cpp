#include "services/http_wire.hpp"

#include <gtest/gtest.h>

#include "services/http_status.hpp"

namespace torvane::services {
namespace {

TEST(DecodeFetchRequest, ReadsEveryField) {
  auto request = decode_fetch_request(
      Json::parse(R"({"id": 7, "method": "POST", "url": "https://api.vercel.com/v1",
                      "headers": [["Content-Type", "application/json"]],
                      "bodyBase64": "/wA=", "maxRedirections": 0, "connectTimeout": 1500,
                      "proxy": null,
                      "danger": {"acceptInvalidCerts": false, "acceptInvalidHostnames": false}})"));
  ASSERT_TRUE(request) << request.error();
  EXPECT_EQ(request->id, "7");
  EXPECT_EQ(request->method, "POST");
  EXPECT_EQ(request->headers, (HeaderList{{"Content-Type", "application/json"}}));
  EXPECT_EQ(request->body, std::string("\xff\x00", 2));
  EXPECT_EQ(request->max_redirections, 0);
  EXPECT_EQ(request->connect_timeout_ms, 1500u);
  EXPECT_FALSE(request->relax_certificate_checks);

  auto minimal = decode_fetch_request(
      Json::parse(R"({"id": "a", "method": "GET", "url": "x", "body": null})"));
  ASSERT_TRUE(minimal) << minimal.error();
  EXPECT_FALSE(minimal->body);
  EXPECT_EQ(minimal->max_redirections, kDefaultMaxRedirections);
  EXPECT_TRUE(decode_fetch_request(Json::parse(R"({"id": 1, "method": "GET", "url": "x",
                                  "danger": {"acceptInvalidCerts": true}})"))
                  ->relax_certificate_checks);
}

TEST(DecodeFetchRequest, RefusesMalformedArguments) {
  struct Case {
    const char* args;
    const char* error;
  };
  for (auto [args, expected] : {
           Case{R"({"method": "GET", "url": "u"})",
                "invalid args `id` for command `http.fetch`: command http.fetch missing required "
                "key id"},
           Case{R"({"id": 1.5, "method": "GET", "url": "u"})",
                "invalid args `id` for command `http.fetch`: expected an integer or a string"},
           Case{R"({"id": 1, "method": "GE T", "url": "u"})",
                "invalid args `method` for command `http.fetch`: not an HTTP method"},
           Case{R"({"id": 1, "method": "GET", "url": 3})",
                "invalid args `url` for command `http.fetch`: invalid type: number, expected a "
                "string"},
           Case{R"({"id": 1, "method": "GET", "url": "u", "headers": {"a": "b"}})",
                "invalid args `headers` for command `http.fetch`: expected a list of pairs"},
           Case{R"({"id": 1, "method": "GET", "url": "u", "headers": [["a"]]})",
                "invalid args `headers` for command `http.fetch`: expected [name, value] text "
                "pairs"},
           Case{R"({"id": 1, "method": "GET", "url": "u", "headers": [["X", "a\r\nB: c"]]})",
                "invalid args `headers` for command `http.fetch`: invalid header X"},
           Case{R"({"id": 1, "method": "GET", "url": "u", "body": "a", "bodyBase64": "YQ=="})",
                "invalid args `body` for command `http.fetch`: give either body or bodyBase64"},
           Case{R"({"id": 1, "method": "GET", "url": "u", "bodyBase64": "not base64!"})",
                "invalid args `bodyBase64` for command `http.fetch`: expected base64 text"},
           Case{R"({"id": 1, "method": "GET", "url": "u", "connectTimeout": 0})",
                "invalid args `connectTimeout` for command `http.fetch`: expected a whole number "
                "of at least 1"},
           Case{R"({"id": 1, "method": "GET", "url": "u", "maxRedirections": -1})",
                "invalid args `maxRedirections` for command `http.fetch`: expected a whole number "
                "of at least 0"},
           // A proxy the page names would see every token in clear.
           Case{R"({"id": 1, "method": "GET", "url": "u", "proxy": "http://127.0.0.1:3128"})",
                "invalid args `proxy` for command `http.fetch`: requests go through the system's "
                "proxy settings"},
           Case{R"({"id": 1, "method": "GET", "url": "u", "proxy": {"url": "socks5://h"}})",
                "invalid args `proxy` for command `http.fetch`: requests go through the system's "
                "proxy settings"},
           Case{R"({"id": 1, "method": "GET", "url": "u", "danger": {"acceptInvalidCerts": 1}})",
                "invalid args `danger` for command `http.fetch`: acceptInvalidCerts must be true "
                "or false"},
           Case{R"([1, 2])", "invalid args `args` for command `http.fetch`: expected an object"},
       }) {
    auto refused = decode_fetch_request(Json::parse(args));
    ASSERT_FALSE(refused) << args;
    EXPECT_EQ(refused.error(), expected) << args;
  }
}

TEST(DecodeProbeAndCancel, ReadTheirArguments) {
  auto probe = decode_probe_request(Json::parse(R"({"url": "http://h/health"})"));
  ASSERT_TRUE(probe) << probe.error();
  EXPECT_TRUE(probe->id.empty());
  EXPECT_EQ(probe->timeout_ms, kDefaultProbeTimeoutMs);
  probe = decode_probe_request(Json::parse(
      R"({"id": 3, "url": "u", "headers": [["Authorization", "Bearer t"]], "timeoutMs": 250})"));
  ASSERT_TRUE(probe) << probe.error();
  EXPECT_EQ(probe->id, "3");
  EXPECT_EQ(probe->timeout_ms, 250u);
  EXPECT_FALSE(decode_probe_request(Json::parse(R"({"url": "u", "timeoutMs": "5"})")));

  EXPECT_EQ(decode_cancel_id(Json::parse(R"({"id": "r-1"})")).value(), "\"r-1\"");
  auto unnamed = decode_cancel_id(Json::parse(R"({})"));
  ASSERT_FALSE(unnamed);
  EXPECT_EQ(
      unnamed.error(),
      "invalid args `id` for command `http.cancel`: command http.cancel missing required key id");
}

TEST(EncodeFetchResponse, SendsTextAsTextAndBytesAsBase64) {
  auto bytes_of = [](std::string_view data) {
    return bridge::adopt_bytes(g_bytes_new(data.data(), data.size()));
  };
  FetchResponse text{200,
                     "https://api.vercel.com/v1",
                     {{"Content-Type", "application/json"}},
                     bytes_of("{\"a\":\"é\"}")};
  EXPECT_EQ(encode_fetch_response(text).value().as_json(), Json::parse(R"({
      "status": 200, "statusText": "OK", "url": "https://api.vercel.com/v1",
      "headers": [["Content-Type", "application/json"]], "body": "{\"a\":\"é\"}",
      "bodyEncoding": "utf8"})"));

  FetchResponse bytes{299, "u", {{"X-Latin", "caf\xe9"}}, bytes_of({"\x89PNG\x00\xff", 6})};
  Json answer = encode_fetch_response(bytes).value().as_json();
  EXPECT_EQ(answer["statusText"], "");
  EXPECT_EQ(answer["bodyEncoding"], "base64");
  EXPECT_EQ(answer["body"], "iVBORwD/");
  EXPECT_NO_THROW(answer.dump());
}

// A NUL is a fault here: the text way cannot carry it, whatever comes before it.
TEST(EncodeFetchResponse, SendsBodiesWithNulAsBase64) {
  const std::string plain(4096, 'a');
  for (const auto& [body, encoding] :
       {std::pair{plain + "\xC3\xA9", "utf8"}, std::pair{plain + std::string(1, '\0'), "base64"}}) {
    FetchResponse response{
        200, "u", {}, bridge::adopt_bytes(g_bytes_new(body.data(), body.size()))};
    EXPECT_EQ(encode_fetch_response(response).value().as_json()["bodyEncoding"], encoding);
  }
}

TEST(StatusText, IsTheStandardPhraseOrNothing) {
  EXPECT_EQ(status_text(204), "No Content");
  EXPECT_EQ(status_text(404), "Not Found");
  EXPECT_EQ(status_text(429), "Too Many Requests");
  // A code without a standard phrase gives an empty string, not a placeholder.
  EXPECT_EQ(status_text(599), "");
}

TEST(EncodeProbeResult, CarriesStatusAndLatencyOnly) {
  // A 503 is an answer with a latency, yet ok is false because it follows the status.
  EXPECT_EQ(encode_probe_result(503, 120),
            Json::parse(R"({"status": 503, "ok": false, "latencyMs": 120})"));
}

}  // namespace
}  // namespace torvane::services

#include "services/http_headers.hpp"

#include <gtest/gtest.h>

namespace torvane::services {
namespace {

constexpr std::string_view kOrigin = "torvane://localhost";

std::string ua() { return std::string(kDefaultUserAgent); }

TEST(CompleteRequestHeaders, AddsWhatEveryRequestCarries) {
  struct Case {
    const char* label;
    const char* method;
    HeaderList given;
    bool has_body;
    HeaderList sent;
  };
  const std::vector<Case> cases = {
      {"GET without body",
       "GET",
       {},
       false,
       {{"User-Agent", ua()}, {"Origin", "torvane://localhost"}}},
      {"POST without body",
       "POST",
       {},
       false,
       {{"Content-Length", "0"}, {"User-Agent", ua()}, {"Origin", "torvane://localhost"}}},
      {"PUT without body",
       "PUT",
       {},
       false,
       {{"Content-Length", "0"}, {"User-Agent", ua()}, {"Origin", "torvane://localhost"}}},
      {"POST with body",
       "POST",
       {{"Content-Type", "application/json"}},
       true,
       {{"Content-Type", "application/json"},
        {"User-Agent", ua()},
        {"Origin", "torvane://localhost"}}},
      {"DELETE without body",
       "DELETE",
       {},
       false,
       {{"User-Agent", ua()}, {"Origin", "torvane://localhost"}}},
      {"Range asks for identity",
       "GET",
       {{"range", "bytes=0-9"}, {"Accept-Encoding", "gzip"}},
       false,
       {{"range", "bytes=0-9"},
        {"Accept-Encoding", "identity"},
        {"User-Agent", ua()},
        {"Origin", "torvane://localhost"}}},
      {"own User-Agent kept",
       "GET",
       {{"user-agent", "probe/1"}},
       false,
       {{"user-agent", "probe/1"}, {"Origin", "torvane://localhost"}}},
      {"page Origin replaced",
       "GET",
       {{"origin", "https://evil.example"}},
       false,
       {{"User-Agent", ua()}, {"Origin", "torvane://localhost"}}},
      {"page Content-Length replaced by the proxy's own",
       "POST",
       {{"content-length", "999"}},
       false,
       {{"Content-Length", "0"}, {"User-Agent", ua()}, {"Origin", "torvane://localhost"}}},
      {"forbidden headers dropped, the rest kept in order",
       "GET",
       {{"Host", "attacker.example"},
        {"X-Trace", "1"},
        {"transfer-encoding", "chunked"},
        {"Connection", "close"},
        {"Upgrade", "websocket"},
        {"Keep-Alive", "timeout=5"},
        {"TE", "trailers"},
        {"Trailer", "X-Sum"},
        {"Expect", "100-continue"},
        {"Proxy-Authorization", "Basic eA=="},
        {"proxy-connection", "keep-alive"},
        {"Sec-Fetch-Site", "cross-site"},
        {"Accept-Encoding", "br"},
        {"Cookie", "a=b"},
        {"Authorization", "Bearer t"}},
       false,
       {{"X-Trace", "1"},
        {"Authorization", "Bearer t"},
        {"User-Agent", ua()},
        {"Origin", "torvane://localhost"}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(complete_request_headers(c.method, c.given, c.has_body, kOrigin), c.sent) << c.label;
}

TEST(CompleteRequestHeaders, DefaultUserAgentNamesComponentAndVersion) {
  EXPECT_EQ(ua(), "torvane-http-proxy/" TORVANE_VERSION);
}

TEST(Headers, ForbiddenNamesMatchWholeNamesAndPrefixesOnly) {
  for (const char* name : {"host", "HOST", "Content-Length", "Proxy-Anything", "sec-ch-ua", "TE"})
    EXPECT_TRUE(is_forbidden_request_header(name)) << name;
  for (const char* name :
       {"Hostname", "X-Host", "Accept", "Content-Type", "Proxy", "Secret", "Tea"})
    EXPECT_FALSE(is_forbidden_request_header(name)) << name;
}

TEST(Headers, ValidityAndCredentials) {
  EXPECT_TRUE(is_valid_header("Authorization", "Bearer abc"));
  EXPECT_TRUE(is_valid_header("X-Custom_1", ""));
  EXPECT_FALSE(is_valid_header("", "x"));
  EXPECT_FALSE(is_valid_header("Bad Name", "x"));
  EXPECT_FALSE(is_valid_header("Bad:Name", "x"));
  EXPECT_FALSE(is_valid_header("X-Split", "a\r\nInjected: yes"));
  EXPECT_FALSE(is_valid_header("X-Nul", std::string("a\0b", 3)));

  HeaderList all = {{"authorization", "Bearer t"},
                    {"Accept", "*/*"},
                    {"Cookie", "a=b"},
                    {"Proxy-Authorization", "Basic x"}};
  EXPECT_EQ(without_credentials(all), (HeaderList{{"Accept", "*/*"}}));
}

}  // namespace
}  // namespace torvane::services

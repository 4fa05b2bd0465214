// The proxy's time limits and body cap against peers that stall or never stop: each exchange
// settles with the one text that names the limit, the proxy closes the connection, and the origin
// answers an ordinary request afterwards.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/http_proxy.hpp"
#include "support/proxy_call.hpp"
#include "support/raw_http_server.hpp"

namespace torvane::services {
namespace {

using namespace std::chrono_literals;
using bridge::Json;
using bridge::Reply;
using testing::RawHttpServer;
using testing::RawScript;
using testing::RawStep;

const std::string kChunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// Short enough for a test, each far apart from the others so that only one can be the cause.
HttpLimits short_limits() {
  return {.connect_ms = 400, .response_head_ms = 600, .total_ms = 1500, .max_body_bytes = 64 << 10};
}

// One proxy in front of one raw peer, so that every connection the peer counts is this test's.
struct Peer {
  explicit Peer(HttpLimits limits = short_limits(), const char* scheme = "http")
      : origin(server.origin(scheme)),
        proxy(HttpProxyConfig{{origin}, "torvane://localhost", nullptr, limits}) {
    server.script("/ordinary",
                  {RawStep::send("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nordinary")});
    proxy.register_operations(registry);
  }

  Reply fetch(const std::string& path, Json extra = Json::object()) {
    Json args = {{"id", ++last_id}, {"method", "GET"}, {"url", origin + path}};
    args.update(extra);
    return testing::call_proxy(registry, "http.fetch", args);
  }

  // The proxy has closed every connection it opened to the peer.
  bool all_connections_closed() {
    return testing::run_until([this] { return server.open_connections() == 0; });
  }

  RawHttpServer server;
  std::string origin;
  HttpProxy proxy;
  bridge::CommandRegistry registry;
  int last_id = 0;
};

struct LimitCase {
  const char* name;
  RawScript script;
  Json extra;  // further arguments of the call
  std::string text;
};

TEST(HttpTimeLimits, EachStageEndsWithTheTextOfItsLimit) {
  const std::vector<LimitCase> cases = {
      {"a peer that says nothing", {}, Json::object(), "No response headers within 600 ms"},
      {"a head that never ends",
       {RawStep::send("HTTP/1.1 200 OK\r\n"), RawStep::send_forever("X-More: yes\r\n", 20ms)},
       Json::object(),
       "No response headers within 600 ms"},
      {"a body that trickles forever",
       {RawStep::send(kChunkedHead), RawStep::send_forever("5\r\nmore.\r\n", 20ms)},
       Json::object(),
       "Request not complete within 1500 ms"},
      {"a body that stalls",
       {RawStep::send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello")},
       Json::object(),
       "Request not complete within 1500 ms"},
  };
  for (const LimitCase& limit : cases) {
    SCOPED_TRACE(limit.name);
    Peer peer;
    peer.server.script("/", limit.script);
    EXPECT_EQ(peer.fetch("/", limit.extra).error(), limit.text);
    EXPECT_TRUE(peer.all_connections_closed());
    Reply ordinary = peer.fetch("/ordinary");
    ASSERT_TRUE(ordinary.ok()) << ordinary.error();
    EXPECT_EQ(ordinary.value().json["body"], "ordinary");
  }
}

// A peer that accepts and never answers the TLS client's hello: the handshake never starts.
TEST(HttpTimeLimits, AHandshakeThatNeverStartsEndsAtTheConnectLimit) {
  for (auto [extra, text] : {std::pair{Json::object(), "Could not connect within 400 ms"},
                             {Json{{"connectTimeout", 200}}, "Could not connect within 200 ms"}}) {
    SCOPED_TRACE(extra.dump());
    Peer peer(short_limits(), "https");
    EXPECT_EQ(peer.fetch("/", extra).error(), text);
    EXPECT_TRUE(peer.all_connections_closed());
  }
}

// Time spent waiting for a free connection is no connecting: the session keeps two per origin,
// and a third request waits for one of them while slow answers take longer than the connect
// limit.
TEST(HttpTimeLimits, WaitingForAConnectionIsNoConnecting) {
  Peer peer({.connect_ms = 200, .response_head_ms = 5000, .total_ms = 10000});
  peer.server.script("/slow",
                     {RawStep::pause(800ms), RawStep::send("HTTP/1.1 200 OK\r\n"
                                                           "Content-Length: 4\r\n\r\nslow")});
  // Outlives the test should it stop early: the answers may still come.
  auto earlier = std::make_shared<std::vector<std::optional<Reply>>>(2);
  for (std::size_t i = 0; i < earlier->size(); ++i) {
    Json args = {{"id", ++peer.last_id}, {"method", "GET"}, {"url", peer.origin + "/slow"}};
    peer.registry.dispatch(testing::kProxyGranted, "http.fetch", args,
                           [earlier, i](Reply answer) { (*earlier)[i] = std::move(answer); });
  }
  Reply queued = peer.fetch("/slow");
  ASSERT_TRUE(queued.ok()) << queued.error();
  EXPECT_EQ(queued.value().json["body"], "slow");
  ASSERT_TRUE(testing::run_until([&] { return (*earlier)[0] && (*earlier)[1]; }));
  for (const auto& outcome : *earlier) EXPECT_TRUE(outcome->ok()) << outcome->error();
}

TEST(HttpBodyCap, ABodyPastTheCapIsRefusedAndItsConnectionDropped) {
  const std::string at_cap(64 << 10, 'a');
  struct Case {
    const char* name;
    RawScript script;
    std::optional<std::string> body;  // none: refused
  };
  const std::vector<Case> cases = {
      {"exactly the cap",
       {RawStep::send("HTTP/1.1 200 OK\r\nContent-Length: 65536\r\n\r\n" + at_cap)},
       at_cap},
      {"a byte more",
       {RawStep::send("HTTP/1.1 200 OK\r\nContent-Length: 65537\r\n\r\n" + at_cap + "a")},
       std::nullopt},
      {"a length far beyond the cap, then the bytes",
       {RawStep::send("HTTP/1.1 200 OK\r\nContent-Length: 999999999999\r\n\r\n"),
        RawStep::send_forever(std::string(4096, 'x'), 1ms)},
       std::nullopt},
      {"a chunked body without end",
       {RawStep::send(kChunkedHead),
        RawStep::send_forever("1000\r\n" + std::string(4096, 'x') + "\r\n", 1ms)},
       std::nullopt},
      {"a body until the connection ends",
       {RawStep::send("HTTP/1.0 200 OK\r\n\r\n" + at_cap + at_cap), RawStep::close()},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Peer peer;
    peer.server.script("/", c.script);
    Reply outcome = peer.fetch("/");
    if (c.body) {
      ASSERT_TRUE(outcome.ok()) << outcome.error();
      EXPECT_EQ(outcome.value().json["body"], *c.body);
      continue;
    }
    EXPECT_EQ(outcome.error(), "response body larger than 64 KiB");
    EXPECT_TRUE(peer.all_connections_closed());
    Reply ordinary = peer.fetch("/ordinary");
    ASSERT_TRUE(ordinary.ok()) << ordinary.error();
  }
}

// The host's own cap, against a peer that would send for ever.
TEST(HttpBodyCap, TheHostsCapIs32MiB) {
  Peer peer(HttpLimits{});
  const std::string piece(64 << 10, 'x');
  peer.server.script(
      "/", {RawStep::send(kChunkedHead), RawStep::send_forever("10000\r\n" + piece + "\r\n", 0ms)});
  EXPECT_EQ(peer.fetch("/").error(), "response body larger than 32 MiB");
  EXPECT_TRUE(peer.all_connections_closed());
}

}  // namespace
}  // namespace torvane::services

// The proxy against peers that answer the way real servers, proxies and middleboxes do, byte by
// byte: every exchange settles with an answer or one clear text, and the origin answers an
// ordinary request afterwards, so no exchange keeps a connection it cannot use. One proxy meets
// every case in turn, each several times: the session keeps two connections per origin, so an
// exchange that held its connection would leave the later ones waiting.
#include <glib.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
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

constexpr int kRepeats = 3;  // more than the session's connections per origin
constexpr auto kLimit = 5s;  // far more than any case needs on loopback

// How an exchange settled: an answer with its status and body, or a rejection with its text.
struct Settled {
  unsigned status = 0;  // 0: rejected
  std::string text;     // the body, or the rejection text
  const char* encoding = "utf8";

  static Settled answer(unsigned status, std::string body = {}, const char* encoding = "utf8") {
    return {status, std::move(body), encoding};
  }
  static Settled rejection(std::string text) { return {0, std::move(text)}; }
};

std::string chunked(std::string_view body, std::size_t piece = 7000) {
  std::string out;
  for (std::size_t at = 0; at < body.size(); at += piece) {
    const std::string_view part = body.substr(at, piece);
    g_autofree char* size = g_strdup_printf("%zx", part.size());
    out.append(size).append("\r\n").append(part).append("\r\n");
  }
  return out + "0\r\n\r\n";
}

std::string from_base64(const char* text) {
  gsize size = 0;
  g_autofree guchar* bytes = g_base64_decode(text, &size);
  return std::string(reinterpret_cast<const char*>(bytes), size);
}

const std::string kChunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
const std::string kLarge(40000, 'z');
const std::string kGzipped = from_base64("H4sIAAAAAAAAA8tIzcnJV0ivyiwAABlq0t8KAAAA");
const std::string kHugeHeader = "X-Large: " + std::string(200 * 1024, 'h') + "\r\n";

// A peer's answer, and how each operation settles on it.
struct PeerCase {
  std::string name;
  const char* method;
  RawScript script;
  Settled fetch;
  std::optional<Settled> probe;  // none: a shape only fetch meets (a method, a body's framing)
  // The answer leaves its connection for the next request: it is well framed, to a GET or HEAD
  // (libsoup sends other methods on a fresh connection), without trailers (libsoup reads only
  // the first trailer line and drops a connection that has bytes left on it).
  bool keeps_connection = false;
};

std::vector<PeerCase> peer_cases() {
  const auto send = RawStep::send;
  const auto pause = RawStep::pause;
  const Settled terminated = Settled::rejection("Connection terminated unexpectedly");
  std::vector<PeerCase> cases = {
      {"an empty chunked 202",
       "POST",
       {send("HTTP/1.1 202 Accepted\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")},
       Settled::answer(202),
       Settled::answer(202)},
      {"chunked",
       "GET",
       {send(kChunkedHead + chunked("hello world"))},
       Settled::answer(200, "hello world"),
       Settled::answer(200),
       true},
      {"chunks split across writes",
       "GET",
       {send(kChunkedHead + "5\r"), pause(40ms), send("\nhel"), pause(40ms),
        send("lo\r\n6\r\n wor"), pause(40ms), send("ld\r\n0\r"), pause(40ms), send("\n\r\n")},
       Settled::answer(200, "hello world"),
       Settled::answer(200),
       true},
      {"chunked with trailers, one longer than a read",
       "GET",
       {send(kChunkedHead + "5\r\nhello\r\n0\r\nX-Checksum: abc\r\nX-Padding: " +
             std::string(20000, 'p') + "\r\n\r\n")},
       Settled::answer(200, "hello"),
       Settled::answer(200)},
      {"chunked, growing past the first buffer",
       "GET",
       {send(kChunkedHead + chunked(kLarge))},
       Settled::answer(200, kLarge),
       std::nullopt,
       true},
      {"204",
       "DELETE",
       {send("HTTP/1.1 204 No Content\r\n\r\n")},
       Settled::answer(204),
       Settled::answer(204)},
      {"304 with the length of the stored body",
       "GET",
       {send("HTTP/1.1 304 Not Modified\r\nETag: \"v1\"\r\nContent-Length: 1234\r\n\r\n")},
       Settled::answer(304),
       Settled::answer(304),
       true},
      {"Content-Length: 0",
       "GET",
       {send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")},
       Settled::answer(200),
       Settled::answer(200),
       true},
      {"exact length",
       "GET",
       {send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello")},
       Settled::answer(200, "hello"),
       std::nullopt,
       true},
      {"HEAD with the length of a body never sent",
       "HEAD",
       {send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n")},
       Settled::answer(200),
       std::nullopt,
       true},
      {"HEAD of a chunked body",
       "HEAD",
       {send(kChunkedHead)},
       Settled::answer(200),
       std::nullopt,
       true},
      {"an unasked Content-Encoding: gzip",
       "GET",
       {send("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
             std::to_string(kGzipped.size()) + "\r\n\r\n" + kGzipped)},
       Settled::answer(200, "H4sIAAAAAAAAA8tIzcnJV0ivyiwAABlq0t8KAAAA", "base64"),
       std::nullopt,
       true},
      {"not UTF-8",
       "GET",
       {send("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n" + std::string("\xFF\xFE\0", 3))},
       Settled::answer(200, "//4A", "base64"),
       std::nullopt,
       true},
      {"100 Continue before the answer",
       "POST",
       {send("HTTP/1.1 100 Continue\r\n\r\n"), pause(40ms),
        send("HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok")},
       Settled::answer(201, "ok"),
       Settled::answer(201)},
      {"103 Early Hints before the answer",
       "GET",
       {send("HTTP/1.1 103 Early Hints\r\nLink: </app.css>; rel=preload\r\n\r\n"
             "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")},
       Settled::answer(200, "ok"),
       Settled::answer(200),
       true},
      {"slow headers",
       "GET",
       {send("HTTP/1.1 200 OK\r\n"), pause(100ms), send("Content-Type: text/plain\r\n"),
        pause(100ms), send("Content-Length: 4\r\n\r\n"), pause(100ms), send("slow")},
       Settled::answer(200, "slow"),
       Settled::answer(200),
       true},
      {"a body until the connection ends (HTTP/1.0)",
       "GET",
       {send("HTTP/1.0 200 OK\r\n\r\n" + kLarge), RawStep::close()},
       Settled::answer(200, kLarge),
       Settled::answer(200)},
      {"a body until the connection ends (HTTP/1.1)",
       "GET",
       {send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + kLarge), RawStep::close()},
       Settled::answer(200, kLarge),
       std::nullopt},
      {"a length shorter than the body",
       "GET",
       {send("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 3\r\n\r\nhello"),
        RawStep::close()},
       Settled::answer(200, "hel"),
       std::nullopt},
      {"a short body, then close",
       "GET",
       {send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello"), RawStep::close()},
       terminated,
       Settled::answer(200)},
      {"a short body, then close, announced",
       "GET",
       {send("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 10\r\n\r\nhello"),
        RawStep::close()},
       Settled::answer(200, "hello"),
       std::nullopt},
      {"a length far beyond any buffer",
       "GET",
       {send("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 999999999999\r\n\r\nhello"),
        RawStep::close()},
       Settled::answer(200, "hello"),
       std::nullopt},
      {"a chunk cut by close",
       "GET",
       {send(kChunkedHead + "5\r\nhel"), RawStep::close()},
       terminated,
       Settled::answer(200)},
      {"a chunk size cut by close",
       "GET",
       {send(kChunkedHead + "5"), RawStep::close()},
       terminated,
       std::nullopt},
      {"a bad status line",
       "GET",
       {send("SSH-2.0-OpenSSH_9.2\r\n\r\n")},
       Settled::rejection("Could not parse HTTP response"),
       Settled::rejection("Could not parse HTTP response")},
      {"a 200 KB header",
       "GET",
       {send("HTTP/1.1 200 OK\r\n" + kHugeHeader + "Content-Length: 2\r\n\r\nok")},
       Settled::rejection("Header too big"),
       Settled::rejection("Header too big")},
      {"a reset before the answer",
       "GET",
       {RawStep::reset()},
       Settled::rejection("Error receiving data: Connection reset by peer"),
       Settled::rejection("Error receiving data: Connection reset by peer")},
      {"a reset in the body",
       "GET",
       {send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello"), pause(40ms), RawStep::reset()},
       Settled::rejection("Error receiving data: Connection reset by peer"),
       Settled::answer(200)},
      {"an empty reply", "GET", {RawStep::close()}, terminated, terminated},
  };
  // A doubling buffer is left with a single byte of room by a body a byte short of a power of
  // two; the read that finds a chunked body's end needs more than that.
  for (std::size_t size : {4095, 16383, 65535}) {
    PeerCase& last = cases.emplace_back();
    last.name = "chunked, " + std::to_string(size) + " bytes";
    last.method = "GET";
    last.script = {send(kChunkedHead + chunked(std::string(size, 'b'), size))};
    last.fetch = Settled::answer(200, std::string(size, 'b'));
    last.keeps_connection = true;
  }
  return cases;
}

class HttpPeersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.script("/ordinary",
                   {RawStep::send("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nordinary")});
    proxy_.register_operations(registry_);
  }

  Json fetch_args(const char* method, const std::string& path) {
    Json args = {{"id", ++last_id_}, {"method", method}, {"url", server_.origin() + path}};
    if (std::string_view(method) == "POST") args["body"] = "{}";
    return args;
  }

  Reply call(std::string_view name, const Json& args) {
    return testing::call_proxy(registry_, name, args, kLimit);
  }

  // The same origin still answers, on a connection the earlier exchanges gave back or a new one.
  void expect_ordinary_answer() {
    Reply outcome = call("http.fetch", fetch_args("GET", "/ordinary"));
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(outcome.value().json["body"], "ordinary");
  }

  std::set<int> connections_since(std::size_t first_request) const {
    std::set<int> used;
    auto requests = server_.requests();
    for (std::size_t i = first_request; i < requests.size(); ++i)
      used.insert(requests[i].connection);
    return used;
  }

  RawHttpServer server_;
  HttpProxy proxy_{HttpProxyConfig{{server_.origin()}, "torvane://localhost", nullptr}};
  bridge::CommandRegistry registry_;
  int last_id_ = 0;
};

void expect_settled(const Reply& outcome, const Settled& expected) {
  if (expected.status == 0) {
    ASSERT_FALSE(outcome.ok()) << outcome.value().json.dump().substr(0, 200);
    EXPECT_EQ(outcome.error(), expected.text);
    return;
  }
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value().json["status"], expected.status);
  if (outcome.value().json.contains("body")) {
    EXPECT_EQ(outcome.value().json["body"], expected.text);
    EXPECT_EQ(outcome.value().json["bodyEncoding"], expected.encoding);
  }
}

TEST_F(HttpPeersTest, FetchSettlesWhateverThePeerSends) {
  int case_index = 0;
  for (const PeerCase& peer : peer_cases()) {
    SCOPED_TRACE(peer.name);
    const std::string path = "/fetch/" + std::to_string(++case_index);
    server_.script(path, peer.script);
    const std::size_t first_request = server_.requests().size();
    for (int repeat = 0; repeat < kRepeats; ++repeat)
      expect_settled(call("http.fetch", fetch_args(peer.method, path)), peer.fetch);
    expect_ordinary_answer();
    if (peer.keeps_connection) {
      EXPECT_EQ(connections_since(first_request).size(), 1u)
          << "every exchange, and the ordinary one after them, on one kept connection";
    }
  }
}

TEST_F(HttpPeersTest, ProbeSettlesWhateverThePeerSends) {
  std::vector<PeerCase> cases = peer_cases();
  // Shapes only a probe waits out: it answers at the head and never reads the body.
  const std::string stalled = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello";
  cases.push_back(
      {"a body that stalls", "GET", {RawStep::send(stalled)}, {}, Settled::answer(200)});
  cases.push_back({"a body that never ends",
                   "GET",
                   {RawStep::send(kChunkedHead), RawStep::send_forever("5\r\nmore.\r\n", 20ms)},
                   {},
                   Settled::answer(200)});
  cases.push_back(
      {"a large body",
       "GET",
       {RawStep::send("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 262144\r\n\r\n" +
                      std::string(262144, 'x'))},
       {},
       Settled::answer(503)});
  int case_index = 0;
  for (const PeerCase& peer : cases) {
    if (!peer.probe) continue;
    SCOPED_TRACE(peer.name);
    const std::string path = "/probe/" + std::to_string(++case_index);
    server_.script(path, peer.script);
    for (int repeat = 0; repeat < kRepeats; ++repeat)
      expect_settled(call("http.probe", {{"url", server_.origin() + path}}), *peer.probe);
    expect_ordinary_answer();
  }
}

// The hang above showed only as libsoup CRITICALs scrolling by; in every test binary they fail
// the test that logged them, on any thread.
TEST(GlibLogRule, FailsTheTestThatLoggedACriticalOrAWarning) {
  EXPECT_NONFATAL_FAILURE(g_critical("a caller's mistake"),
                          "CRITICAL from (no domain): a caller's mistake");
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
      std::thread([] { g_warning("a warning from a worker"); }).join(),
      "WARNING from (no domain): a warning from a worker");
}

}  // namespace
}  // namespace torvane::services

// An HTTP peer on 127.0.0.1 that answers with exactly the bytes a test scripts, so tests meet
// the shapes real servers and middleboxes send: bodies split across writes, pauses, a close or
// a reset in the middle, framing that lies. It reads each request head (and a body of the
// announced length), then plays the script registered for the request's path; a connection
// stays open for the next request unless its script ends it. It runs on threads of its own, so
// the test's main loop drives only the client.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace torvane::testing {

// One thing the server does on the connection, in order.
struct RawStep {
  enum class Kind { kSend, kPause, kClose, kReset, kSendForever };
  Kind kind;
  std::string bytes;               // kSend, kSendForever
  std::chrono::milliseconds wait;  // kPause; kSendForever: between two sends

  static RawStep send(std::string bytes) { return {Kind::kSend, std::move(bytes), {}}; }
  static RawStep pause(std::chrono::milliseconds wait) { return {Kind::kPause, {}, wait}; }
  static RawStep close() { return {Kind::kClose, {}, {}}; }
  // Ends the connection with a TCP reset instead of an orderly close.
  static RawStep reset() { return {Kind::kReset, {}, {}}; }
  // Sends `bytes` again and again until the client goes away.
  static RawStep send_forever(std::string bytes, std::chrono::milliseconds interval) {
    return {Kind::kSendForever, std::move(bytes), interval};
  }
};
using RawScript = std::vector<RawStep>;

struct RawRequest {
  int connection = 0;  // 1 for the first connection accepted, 2 for the next…
  std::string method;
  std::string path;
};

class RawHttpServer {
 public:
  RawHttpServer();
  ~RawHttpServer();
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  // What requests for `path` are answered with. Unscripted paths get a plain 404.
  void script(std::string path, RawScript steps);
  // "http://127.0.0.1:{port}" (or another scheme: a TLS client's hello is never answered).
  std::string origin(const char* scheme = "http") const;
  std::vector<RawRequest> requests() const;
  // Connections accepted that neither the client nor a script has ended yet.
  std::size_t open_connections() const;

 private:
  struct Connection;
  void accept_connections();
  void serve(Connection& connection);
  bool play(Connection& connection, const RawScript& script);
  // False when the server is stopping.
  bool wait(std::chrono::milliseconds duration);
  void end(Connection& connection, bool reset);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mutex_;  // guards everything below, and every connection's fd
  std::condition_variable stopped_;
  std::map<std::string, RawScript, std::less<>> scripts_;
  std::vector<RawRequest> requests_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::thread acceptor_;
};

}  // namespace torvane::testing

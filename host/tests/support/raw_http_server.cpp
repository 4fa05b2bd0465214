#include "support/raw_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace torvane::testing {

struct RawHttpServer::Connection {
  int id = 0;
  int fd = -1;  // -1 once the script ended it
  bool client_left = false;
  std::thread thread;
};

namespace {

// Appends what the peer sends next; false at its end (or once the server shut the socket).
bool receive_more(int fd, std::string& pending) {
  char buffer[16 * 1024];
  for (;;) {
    ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
    if (count > 0) {
      pending.append(buffer, static_cast<std::size_t>(count));
      return true;
    }
    if (count < 0 && errno == EINTR) continue;
    return false;
  }
}

std::size_t content_length(const std::string& head) {
  static constexpr std::string_view kName = "\r\ncontent-length:";
  for (std::size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2))
    if (strncasecmp(head.c_str() + at, kName.data(), kName.size()) == 0)
      return std::strtoul(head.c_str() + at + kName.size(), nullptr, 10);
  return 0;
}

// The next request on the connection, its head and body consumed from `pending`; none when the
// client left first, one without method when the head is no request.
std::optional<RawRequest> read_request(int fd, std::string& pending) {
  std::size_t head_end;
  while ((head_end = pending.find("\r\n\r\n")) == std::string::npos)
    if (!receive_more(fd, pending)) return std::nullopt;
  const std::string head = pending.substr(0, head_end + 2);
  pending.erase(0, head_end + 4);
  const std::size_t body = content_length(head);
  while (pending.size() < body)
    if (!receive_more(fd, pending)) return std::nullopt;
  pending.erase(0, body);

  RawRequest request;  // no method: a head that is no request
  const std::size_t method_end = head.find(' ');
  const std::size_t path_end = head.find(' ', method_end + 1);
  if (method_end == std::string::npos || path_end == std::string::npos) return request;
  request.method = head.substr(0, method_end);
  request.path = head.substr(method_end + 1, path_end - method_end - 1);
  return request;
}

bool send_all(int fd, const std::string& bytes) {
  for (std::size_t sent = 0; sent < bytes.size();) {
    ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    sent += static_cast<std::size_t>(count);
  }
  return true;
}

const RawScript kNotFound = {
    RawStep::send("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found")};

}  // namespace

RawHttpServer::RawHttpServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(listener_, 64) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (listener_ >= 0) ::close(listener_);
    throw std::runtime_error("the raw HTTP server could not listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept_connections(); });
}

RawHttpServer::~RawHttpServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Wakes the threads blocked in accept, recv or send.
    ::shutdown(listener_, SHUT_RDWR);
    for (auto& connection : connections_)
      if (connection->fd >= 0) ::shutdown(connection->fd, SHUT_RDWR);
  }
  stopped_.notify_all();
  acceptor_.join();
  for (auto& connection : connections_) {
    connection->thread.join();
    if (connection->fd >= 0) ::close(connection->fd);
  }
  ::close(listener_);
}

void RawHttpServer::script(std::string path, RawScript steps) {
  std::lock_guard lock(mutex_);
  scripts_.insert_or_assign(std::move(path), std::move(steps));
}

std::string RawHttpServer::origin(const char* scheme) const {
  return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<RawRequest> RawHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t RawHttpServer::open_connections() const {
  std::lock_guard lock(mutex_);
  return std::count_if(connections_.begin(), connections_.end(), [](const auto& connection) {
    return connection->fd >= 0 && !connection->client_left;
  });
}

void RawHttpServer::accept_connections() {
  for (;;) {
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    std::lock_guard lock(mutex_);
    if (stopping_) {
      if (fd >= 0) ::close(fd);
      return;
    }
    if (fd < 0) continue;  // EINTR, or a client that gave up before being accepted
    auto& connection = *connections_.emplace_back(std::make_unique<Connection>());
    connection.id = static_cast<int>(connections_.size());
    connection.fd = fd;
    connection.thread = std::thread([this, &connection] { serve(connection); });
  }
}

void RawHttpServer::serve(Connection& connection) {
  std::string pending;
  while (auto request = read_request(connection.fd, pending)) {
    if (request->method.empty()) {
      end(connection, false);
      return;
    }
    RawScript script;
    {
      std::lock_guard lock(mutex_);
      request->connection = connection.id;
      requests_.push_back(*request);
      auto found = scripts_.find(request->path);
      script = found == scripts_.end() ? kNotFound : found->second;
    }
    if (!play(connection, script)) break;
  }
  // Neither the script nor the server's stop ended it: the client went away.
  std::lock_guard lock(mutex_);
  if (connection.fd >= 0 && !stopping_) connection.client_left = true;
}

// False once the connection has ended.
bool RawHttpServer::play(Connection& connection, const RawScript& script) {
  for (const RawStep& step : script) {
    switch (step.kind) {
      case RawStep::Kind::kSend:
        if (!send_all(connection.fd, step.bytes)) return false;
        break;
      case RawStep::Kind::kPause:
        if (!wait(step.wait)) return false;
        break;
      case RawStep::Kind::kClose:
      case RawStep::Kind::kReset:
        end(connection, step.kind == RawStep::Kind::kReset);
        return false;
      case RawStep::Kind::kSendForever:
        while (send_all(connection.fd, step.bytes) && wait(step.wait)) {
        }
        return false;
    }
  }
  return true;
}

bool RawHttpServer::wait(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  return !stopped_.wait_for(lock, duration, [this] { return stopping_.load(); });
}

void RawHttpServer::end(Connection& connection, bool reset) {
  std::lock_guard lock(mutex_);
  if (reset) {
    // No lingering: close() then sends RST instead of FIN.
    linger abort{.l_onoff = 1, .l_linger = 0};
    ::setsockopt(connection.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  }
  ::close(connection.fd);
  connection.fd = -1;
}

}  // namespace torvane::testing

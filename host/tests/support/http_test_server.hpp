// A libsoup server on 127.0.0.1 (TLS when given certificates) that records every request it
// receives and answers by path.
#pragma once

#include <libsoup/soup.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/http_test_ca.hpp"

namespace torvane::testing {

struct RecordedRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string query;  // as it travelled, still percent-encoded

  // The value of a header, or nullptr when the request did not carry it.
  const std::string* header(std::string_view name) const;
};

class TestServer {
 public:
  using Route = std::function<void(SoupServerMessage*)>;

  explicit TestServer(const TestCertificates* tls = nullptr);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // Unrouted paths answer 404.
  void route(std::string path, Route answer);
  int port() const { return port_; }
  // "https://127.0.0.1:{port}" (or http:// without TLS).
  std::string origin() const;
  const std::vector<RecordedRequest>& requests() const { return requests_; }

  static void answer(SoupServerMessage* message, unsigned status, std::string_view body = {},
                     const char* content_type = "text/plain");

 private:
  static void on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                         gpointer self);
  SoupServer* server_;
  bool tls_;
  int port_ = 0;
  std::map<std::string, Route, std::less<>> routes_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace torvane::testing

// A throw-away certificate authority and a server certificate for 127.0.0.1 and localhost,
// made with the openssl command line in a temporary folder that goes away with this object.
#pragma once

#include <memory>
#include <string>

#include "support/scratch_dir.hpp"

namespace torvane::testing {

class TestCertificates {
 public:
  // Null when openssl failed; `error` then says why.
  static std::unique_ptr<TestCertificates> create(std::string& error);

  std::string ca_file() const { return (dir_ / "ca.pem").string(); }
  std::string certificate_file() const { return (dir_ / "server.pem").string(); }
  std::string key_file() const { return (dir_ / "server.key").string(); }

 private:
  TestCertificates() = default;
  ScratchDir dir_{"torvane-http-ca-XXXXXX"};
};

}  // namespace torvane::testing

// Throw-away server certificates with the end dates and names a test picks, made with the
// openssl command line: one trusted authority (its file goes in the client's database) and one
// stranger that no client trusts.
#pragma once

#include <gio/gio.h>

#include <string>

#include "support/scratch_dir.hpp"

namespace torvane::testing {

struct LeafCertificate {
  int ends_in_days = 2;                              // from now; negative for one already expired
  bool by_stranger = false;                          // signed by the authority no client trusts
  std::string names = "IP:127.0.0.1,DNS:localhost";  // its subjectAltName
};

class DatedCertificates {
 public:
  DatedCertificates();
  DatedCertificates(const DatedCertificates&) = delete;
  DatedCertificates& operator=(const DatedCertificates&) = delete;

  // Empty when openssl failed; it then says why.
  const std::string& error() const { return error_; }
  std::string trusted_authority_file() const { return (dir_ / "trusted.pem").string(); }
  // The certificate with its key, as a TLS server presents it; null (and error() set) on failure.
  GTlsCertificate* make(const LeafCertificate& leaf);

 private:
  bool make_authority(const std::string& name);
  ScratchDir dir_{"torvane-dated-certificates-XXXXXX"};
  std::string error_;
  int made_ = 0;
};

}  // namespace torvane::testing

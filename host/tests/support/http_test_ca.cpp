/*
 * Runs openssl three times in one scratch folder: a self-signed authority, then a server key with
 * its signing request, then that request signed by the authority. The steps pass their results on
 * as files, so their order is fixed, and the header's getters merely name files these steps left
 * behind.
 */
#include "support/http_test_ca.hpp"

#include <glib.h>

#include <vector>

namespace torvane::testing {
namespace {

constexpr const char* kServerExtensions =
    "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
    "basicConstraints=CA:FALSE\n"
    "keyUsage=critical,digitalSignature\n"
    "extendedKeyUsage=serverAuth\n";

}  // namespace

std::unique_ptr<TestCertificates> TestCertificates::create(std::string& error) {
  std::unique_ptr<TestCertificates> certificates(new TestCertificates);
  const ScratchDir& dir = certificates->dir_;
  if (dir.path().empty()) {
    error = "cannot make a temporary folder";
    return nullptr;
  }
  // The signing step reads its extensions from this file, so it must exist before `sign` runs.
  g_file_set_contents((dir / "server.ext").c_str(), kServerExtensions, -1, nullptr);
  const std::vector<std::string> ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                       "-nodes"};
  std::vector<std::string> ca = {"openssl", "req", "-x509"};
  ca.insert(ca.end(), ec.begin(), ec.end());
  ca.insert(ca.end(),
            {"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
             "/CN=Torvane throw-away test CA", "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  std::vector<std::string> request = {"openssl", "req", "-new"};
  request.insert(request.end(), ec.begin(), ec.end());
  request.insert(request.end(),
                 {"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"});
  std::vector<std::string> sign = {"openssl",   "x509",       "-req",   "-in",    "server.csr",
                                   "-CA",       "ca.pem",     "-CAkey", "ca.key", "-CAcreateserial",
                                   "-out",      "server.pem", "-days",  "2",      "-extfile",
                                   "server.ext"};
  // The chain stops at the first failing tool, so `error` describes that one; returning null also
  // deletes the folder.
  if (!dir.run(ca, error) || !dir.run(request, error) || !dir.run(sign, error)) return nullptr;
  return certificates;
}

}  // namespace torvane::testing

#include "support/dated_certificates.hpp"

#include <vector>

namespace torvane::testing {
namespace {

// `openssl ca` takes any start and end date; `openssl x509 -days` takes only a positive count.
constexpr const char* kAuthorityConfig =
    "[ca]\ndefault_ca = leaves\n"
    "[leaves]\ndatabase = index.txt\nnew_certs_dir = .\nserial = serial\ndefault_md = sha256\n"
    "policy = any\nunique_subject = no\n"
    "[any]\ncommonName = supplied\n";

const std::vector<std::string> kNewEcKey = {"-newkey", "ec", "-pkeyopt",
                                            "ec_paramgen_curve:prime256v1", "-nodes"};

std::string openssl_date(GDateTime* when) {
  g_autofree char* text = g_date_time_format(when, "%Y%m%d%H%M%SZ");
  return text;
}

}  // namespace

DatedCertificates::DatedCertificates() {
  if (dir_.path().empty()) {
    error_ = "cannot make a temporary folder";
    return;
  }
  g_file_set_contents((dir_ / "ca.cnf").c_str(), kAuthorityConfig, -1, nullptr);
  g_file_set_contents((dir_ / "index.txt").c_str(), "", -1, nullptr);
  g_file_set_contents((dir_ / "serial").c_str(), "01\n", -1, nullptr);
  if (make_authority("trusted")) make_authority("stranger");
}

bool DatedCertificates::make_authority(const std::string& name) {
  std::vector<std::string> command = {"openssl", "req", "-x509"};
  command.insert(command.end(), kNewEcKey.begin(), kNewEcKey.end());
  command.insert(command.end(), {"-keyout", name + ".key", "-out", name + ".pem", "-days", "30",
                                 "-subj", "/O=Torvane tests/CN=Torvane " + name + " test CA",
                                 "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                                 "keyUsage=critical,keyCertSign,cRLSign"});
  return dir_.run(command, error_);
}

GTlsCertificate* DatedCertificates::make(const LeafCertificate& leaf) {
  if (!error_.empty()) return nullptr;
  const std::string name = "leaf" + std::to_string(++made_);
  const std::string extensions = "subjectAltName=" + leaf.names +
                                 "\nbasicConstraints=CA:FALSE\n"
                                 "keyUsage=critical,digitalSignature\n"
                                 "extendedKeyUsage=serverAuth\n";
  g_file_set_contents((dir_ / (name + ".ext")).c_str(), extensions.c_str(), -1, nullptr);

  g_autoptr(GDateTime) now = g_date_time_new_now_utc();
  g_autoptr(GDateTime) starts = g_date_time_add_days(now, -20);
  g_autoptr(GDateTime) ends = g_date_time_add_days(now, leaf.ends_in_days);
  const std::string authority = leaf.by_stranger ? "stranger" : "trusted";
  std::vector<std::string> request = {"openssl", "req", "-new"};
  request.insert(request.end(), kNewEcKey.begin(), kNewEcKey.end());
  request.insert(request.end(),
                 {"-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=127.0.0.1"});
  const std::vector<std::string> sign = {"openssl",
                                         "ca",
                                         "-batch",
                                         "-config",
                                         "ca.cnf",
                                         "-cert",
                                         authority + ".pem",
                                         "-keyfile",
                                         authority + ".key",
                                         "-in",
                                         name + ".csr",
                                         "-out",
                                         name + ".pem",
                                         "-startdate",
                                         openssl_date(starts),
                                         "-enddate",
                                         openssl_date(ends),
                                         "-extfile",
                                         name + ".ext",
                                         "-notext"};
  if (!dir_.run(request, error_) || !dir_.run(sign, error_)) return nullptr;
  g_autoptr(GError) error = nullptr;
  GTlsCertificate* certificate = g_tls_certificate_new_from_files(
      (dir_ / (name + ".pem")).c_str(), (dir_ / (name + ".key")).c_str(), &error);
  if (!certificate) error_ = error->message;
  return certificate;
}

}  // namespace torvane::testing

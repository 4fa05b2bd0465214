#include "support/http_test_ca.hpp"

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <vector>

namespace torvane::testing {
namespace {

bool run_openssl(const std::string& dir, std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "openssl");
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  g_autofree char* err_out = nullptr;
  gint status = 0;
  g_autoptr(GError) spawn_error = nullptr;
  if (!g_spawn_sync(dir.c_str(), argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                    nullptr, &err_out, &status, &spawn_error) ||
      !g_spawn_check_wait_status(status, nullptr)) {
    error = "openssl " + args[1] +
            " failed: " + (spawn_error ? spawn_error->message : (err_out ? err_out : ""));
    return false;
  }
  return true;
}

constexpr const char* kServerExtensions =
    "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
    "basicConstraints=CA:FALSE\n"
    "keyUsage=critical,digitalSignature\n"
    "extendedKeyUsage=serverAuth\n";

}  // namespace

std::unique_ptr<TestCertificates> TestCertificates::create(std::string& error) {
  g_autofree char* dir = g_dir_make_tmp("torvane-http-ca-XXXXXX", nullptr);
  if (!dir) {
    error = "cannot make a temporary folder";
    return nullptr;
  }
  auto certificates = std::make_unique<TestCertificates>(dir);
  std::string ext = std::string(dir) + "/server.ext";
  g_file_set_contents(ext.c_str(), kServerExtensions, -1, nullptr);
  const std::vector<std::string> ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                       "-nodes"};
  std::vector<std::string> ca = {"req", "-x509"};
  ca.insert(ca.end(), ec.begin(), ec.end());
  ca.insert(ca.end(),
            {"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
             "/CN=Torvane throw-away test CA", "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  std::vector<std::string> request = {"req", "-new"};
  request.insert(request.end(), ec.begin(), ec.end());
  request.insert(request.end(),
                 {"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"});
  std::vector<std::string> sign = {
      "x509",       "-req",   "-in",    "server.csr",      "-CA",
      "ca.pem",     "-CAkey", "ca.key", "-CAcreateserial", "-out",
      "server.pem", "-days",  "2",      "-extfile",        "server.ext"};
  if (!run_openssl(dir, ca, error) || !run_openssl(dir, request, error) ||
      !run_openssl(dir, sign, error))
    return nullptr;
  return certificates;
}

TestCertificates::~TestCertificates() {
  if (GDir* dir = g_dir_open(dir_.c_str(), 0, nullptr)) {
    while (const char* name = g_dir_read_name(dir)) g_remove((dir_ + "/" + name).c_str());
    g_dir_close(dir);
  }
  g_rmdir(dir_.c_str());
}

}  // namespace torvane::testing

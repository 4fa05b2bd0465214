/*
 * Creates one key pair without a password, then signs by writing the data to a file, running
 * minisign on it and reading back the signature written beside it. Each sign() reuses the same
 * file names, so a call overwrites the previous package and signature, and calls on one object
 * must not overlap.
 */
#include "support/minisign_tool.hpp"

#include <glib.h>

#include <vector>

namespace torvane::testing {
namespace {

// Takes the length from GLib, so zero bytes survive; an unreadable file gives an empty string.
std::string read_file(const std::filesystem::path& path) {
  g_autofree char* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return {};
  return std::string(contents, length);
}

}  // namespace

std::string base64(std::string_view bytes) {
  g_autofree char* encoded =
      g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  return encoded;
}

std::unique_ptr<MinisignTool> MinisignTool::create(std::string& error) {
  std::unique_ptr<MinisignTool> tool(new MinisignTool);
  if (tool->dir_.path().empty()) {
    error = "cannot make a temporary folder";
    return nullptr;
  }
  // -W leaves the secret key unencrypted, so no password prompt can stall the run; sign() passes
  // it too.
  if (!tool->dir_.run({"minisign", "-G", "-W", "-p", "key.pub", "-s", "key.sec"}, error))
    return nullptr;
  return tool;
}

std::string MinisignTool::public_key_base64() const { return base64(read_file(dir_ / "key.pub")); }

std::string MinisignTool::sign(std::string_view data, bool legacy,
                               const std::string& trusted_comment) const {
  const auto file = dir_ / "package";
  g_file_set_contents(file.c_str(), data.data(), static_cast<gssize>(data.size()), nullptr);
  std::vector<std::string> args = {"minisign", "-S",      "-W", "-s",           "key.sec",
                                   "-m",       "package", "-t", trusted_comment};
  if (legacy) args.push_back("-l");
  std::string error;
  // The tool's error text is dropped here; callers see just the empty result.
  if (!dir_.run(args, error)) return {};
  return read_file(dir_ / "package.minisig");
}

}  // namespace torvane::testing

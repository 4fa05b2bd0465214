#include "support/minisign_tool.hpp"

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <vector>

namespace torvane::testing {
namespace {

bool run_minisign(const std::string& dir, std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "minisign");
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  g_autofree char* err_out = nullptr;
  gint status = 0;
  g_autoptr(GError) spawn_error = nullptr;
  if (!g_spawn_sync(dir.c_str(), argv.data(), nullptr,
                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL),
                    nullptr, nullptr, nullptr, &err_out, &status, &spawn_error) ||
      !g_spawn_check_wait_status(status, nullptr)) {
    error = "minisign " + args[1] +
            " failed: " + (spawn_error ? spawn_error->message : (err_out ? err_out : ""));
    return false;
  }
  return true;
}

std::string read_file(const std::string& path) {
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
  g_autofree char* dir = g_dir_make_tmp("torvane-minisign-XXXXXX", nullptr);
  if (!dir) {
    error = "cannot make a temporary folder";
    return nullptr;
  }
  auto tool = std::make_unique<MinisignTool>(dir);
  if (!run_minisign(dir, {"-G", "-W", "-p", "key.pub", "-s", "key.sec"}, error)) return nullptr;
  return tool;
}

MinisignTool::~MinisignTool() {
  if (GDir* dir = g_dir_open(dir_.c_str(), 0, nullptr)) {
    while (const char* name = g_dir_read_name(dir)) g_remove((dir_ + "/" + name).c_str());
    g_dir_close(dir);
  }
  g_rmdir(dir_.c_str());
}

std::string MinisignTool::public_key_base64() const { return base64(read_file(dir_ + "/key.pub")); }

std::string MinisignTool::sign(std::string_view data, bool legacy,
                               const std::string& trusted_comment) const {
  const std::string file = dir_ + "/package";
  g_file_set_contents(file.c_str(), data.data(), static_cast<gssize>(data.size()), nullptr);
  std::vector<std::string> args = {"-S", "-W",      "-s", "key.sec",
                                   "-m", "package", "-t", trusted_comment};
  if (legacy) args.push_back("-l");
  std::string error;
  if (!run_minisign(dir_, args, error)) return {};
  return read_file(file + ".minisig");
}

}  // namespace torvane::testing

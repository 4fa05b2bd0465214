#include "updater/install_target.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace torvane::updater {

namespace fs = std::filesystem;

namespace {

// Reads errno, so call it directly after the system call that failed, before anything else can
// overwrite the value.
std::string system_error(const std::string& what, const fs::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// Closes the descriptor and removes the half-written file unless the rename took it over.
class StagedFile {
 public:
  // mkstemp replaces the X's inside path_ itself, so path() afterwards names the file that was
  // really created.
  explicit StagedFile(std::string path) : path_(std::move(path)) { fd_ = mkstemp(path_.data()); }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Gives up the descriptor before closing it, so the destructor cannot close the same number
  // twice. The result matters because some file systems report a write error only at close.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void committed() { committed_ = true; }

 private:
  std::string path_;
  int fd_ = -1;
  bool committed_ = false;
};

// A write may take only part of the bytes: if 4 of 10 are accepted, the view shrinks to the other
// 6 and the loop goes on. An interrupted call is simply repeated.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Syncing the folder makes the rename itself survive a crash. Errors are ignored, since the new
// program is already in place by then.
void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string recorded_package_kind(const fs::path& executable) {
  std::ifstream file(executable.parent_path() / kPackageKindFile);
  std::string kind;
  // Reads one whitespace-delimited word, so a file holding "deb" and a line break gives "deb"; a
  // missing or empty file gives an empty kind.
  if (!(file >> kind)) return {};
  return kind == "appimage" || kind == "deb" || kind == "rpm" ? kind : std::string();
}

InstallTarget detect_install_target(const fs::path& executable, const char* appimage_env) {
  InstallTarget target{recorded_package_kind(executable), executable};
  if (target.kind == "appimage" && appimage_env && *appimage_env) {
    std::error_code error;
    // Resolving links matters because a rename onto a symbolic link would replace the link and not
    // the image behind it. If the path cannot be resolved, the executable stays the target.
    fs::path image = fs::canonical(appimage_env, error);
    if (!error) target.image = image;
  }
  return target;
}

bool is_system_package(const InstallTarget& target) {
  return target.kind == "deb" || target.kind == "rpm";
}

glib::Result<void, Failure> replace_file_atomically(const fs::path& target,
                                                    std::string_view bytes) {
  struct stat installed {};
  if (::stat(target.c_str(), &installed) != 0)
    return fail(system_error("cannot read the installed program", target));
  if (!S_ISREG(installed.st_mode))
    return fail("the installed program " + target.string() + " is not a regular file");

  StagedFile staged(
      (target.parent_path() / ("." + target.filename().string() + ".update-XXXXXX")).string());
  if (staged.fd() < 0)
    return fail(system_error("cannot write beside the installed program in", target.parent_path()));
  if (!write_all(staged.fd(), bytes))
    return fail(system_error("cannot write the update to", staged.path()));
  // The new program keeps the old one's permissions (and owner, where we may set it).
  if (::fchmod(staged.fd(), installed.st_mode & 07777) != 0)
    return fail(system_error("cannot set the mode of", staged.path()));
  if (::geteuid() == 0) (void)::fchown(staged.fd(), installed.st_uid, installed.st_gid);
  if (::fsync(staged.fd()) != 0 || !staged.close())
    return fail(system_error("cannot flush the update to disk at", staged.path()));
  if (::rename(staged.path().c_str(), target.c_str()) != 0)
    return fail(system_error("cannot put the update in place of", target));
  staged.committed();
  sync_folder(target.parent_path());
  return {};
}

std::vector<std::string> system_install_command(const std::string& pkexec, const std::string& kind,
                                                const fs::path& package, bool has_dnf) {
  // Each argument is its own element, so a package path with spaces needs no quoting. Any kind
  // other than "deb" falls through to the RPM tools.
  if (kind == "deb") return {pkexec, "/usr/bin/apt-get", "install", "-y", package.string()};
  if (has_dnf) return {pkexec, "/usr/bin/dnf", "install", "-y", package.string()};
  return {pkexec, "/usr/bin/rpm", "-U", "--replacepkgs", package.string()};
}

glib::Result<void, Failure> system_install_outcome(int exit_status, std::string_view error_output) {
  if (exit_status == 0) return {};
  // pkexec: 126 when the prompt was dismissed, 127 when authorization failed or could not be
  // asked for at all. The latter case gets its own text: no prompt was ever shown.
  if (exit_status == 127 &&
      error_output.find("No authentication agent found") != std::string_view::npos)
    return fail(
        "The update needs administrator rights, but no authentication agent is running to ask "
        "for them. Start your desktop's polkit authentication agent and try again.");
  if (exit_status == 126 || exit_status == 127)
    return fail("Authentication failed or was cancelled");
  std::string_view last_line = error_output;
  while (!last_line.empty() && (last_line.back() == '\n' || last_line.back() == '\r'))
    last_line.remove_suffix(1);
  if (auto newline = last_line.rfind('\n'); newline != std::string_view::npos)
    last_line.remove_prefix(newline + 1);
  std::string text = "the package manager could not install the update (exit status " +
                     std::to_string(exit_status) + ")";
  if (!last_line.empty()) text += ": " + std::string(last_line);
  return fail(std::move(text));
}

}  // namespace torvane::updater

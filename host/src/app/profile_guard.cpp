#include "app/profile_guard.hpp"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace torvane::app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProbeName = ".torvane-write-test";
constexpr std::size_t kProbeSize = 4096;

std::string room_text(std::uintmax_t bytes) {
  g_autofree char* text = g_format_size(bytes);
  return text;
}

// A write that reaches the disk, or the reason it does not: a full disk often accepts the
// write into the page cache and refuses only at the sync.
std::optional<std::string> test_write(const fs::path& dir) {
  const fs::path probe = dir / kProbeName;
  const int fd = g_open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::string(g_strerror(errno));
  const std::string bytes(kProbeSize, '\0');
  std::optional<std::string> error;
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || fsync(fd) != 0)
    error = errno ? g_strerror(errno) : "short write";
  close(fd);
  g_unlink(probe.c_str());
  return error;
}

std::uintmax_t storage_size(const fs::path& data_dir) {
  std::uintmax_t total = 0;
  std::error_code error;
  for (const char* folder : kStorageFolders) {
    for (fs::recursive_directory_iterator it(data_dir / folder, error), end; !error && it != end;
         it.increment(error)) {
      if (it->is_regular_file(error)) total += it->file_size(error);
    }
    error.clear();
  }
  return total;
}

std::string now_stamp() {
  g_autoptr(GDateTime) now = g_date_time_new_now_local();
  g_autofree char* text = g_date_time_format(now, "%Y%m%d-%H%M%S");
  return text;
}

}  // namespace

ProfileVerdict judge_profile(const ProfileFacts& facts) {
  std::string trouble;
  if (facts.write_error)
    trouble = "No se puede escribir en la carpeta de datos: " + *facts.write_error + ".";
  else if (facts.free_bytes < kProfileRoomNeeded)
    trouble = "Quedan solo " + room_text(facts.free_bytes) + " libres en el disco de los datos.";
  else
    return {};
  // The copy needs the room it takes and leaves WebKit what it needs to open the databases.
  const bool room_for_copy = !facts.write_error && facts.storage_bytes > 0 &&
                             facts.free_bytes >= facts.storage_bytes + kProfileRoomNeeded / 8;
  return {room_for_copy ? ProfileUse::persistent_after_copy : ProfileUse::in_memory, trouble};
}

ProfileFacts probe_profile(const fs::path& data_dir) {
  ProfileFacts facts;
  if (g_mkdir_with_parents(data_dir.c_str(), 0700) != 0) {
    facts.write_error = g_strerror(errno);
    return facts;
  }
  facts.write_error = test_write(data_dir);
  struct statvfs disk {};
  if (statvfs(data_dir.c_str(), &disk) == 0)
    facts.free_bytes = static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize;
  facts.storage_bytes = storage_size(data_dir);
  return facts;
}

std::optional<std::string> keep_storage_copy(const fs::path& data_dir, const std::string& stamp) {
  for (const char* folder : kStorageFolders) {
    const fs::path from = data_dir / folder;
    std::error_code error;
    if (!fs::is_directory(from, error)) continue;
    const fs::path to = data_dir / (std::string(folder) + ".kept-" + stamp);
    fs::copy(from, to, fs::copy_options::recursive, error);
    if (error) {
      std::error_code ignored;
      fs::remove_all(to, ignored);
      return "cannot copy " + from.string() + ": " + error.message();
    }
  }
  return std::nullopt;
}

ProfileDecision guard_profile(const fs::path& data_dir) {
  ProfileVerdict verdict = judge_profile(probe_profile(data_dir));
  if (verdict.use == ProfileUse::persistent) return {};
  if (verdict.use == ProfileUse::persistent_after_copy) {
    const std::string stamp = now_stamp();
    if (!keep_storage_copy(data_dir, stamp))
      return {verdict.use, verdict.trouble + "\nSe guardó una copia de los datos locales en " +
                               data_dir.string() + " (carpetas .kept-" + stamp +
                               "). Los cambios de esta sesión pueden no guardarse."};
    verdict.use = ProfileUse::in_memory;
  }
  return {verdict.use, verdict.trouble +
                           "\nLos datos se abren solo en memoria: los cambios de "
                           "esta sesión no se guardarán."};
}

}  // namespace torvane::app

#include "services/mirror_store.hpp"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "glib/callback.hpp"

namespace torvane::services {

namespace fs = std::filesystem;
using bridge::Json;
using bridge::Reply;
using bridge::Respond;
using Step = MirrorWriteError::Step;

namespace {

constexpr std::string_view kWrite = "mirror.write";

MirrorWriteError failed(Step step) { return {step, errno ? errno : EIO}; }

// Writes all of `bytes`, through short writes and interruptions.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A rename or an unlink reaches the disk only once the folder holding it is synced.
std::optional<MirrorWriteError> sync_folder(const fs::path& folder) {
  const int fd = g_open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return failed(Step::sync_folder);
  std::optional<MirrorWriteError> error;
  if (fsync(fd) != 0) error = failed(Step::sync_folder);
  close(fd);
  return error;
}

std::optional<MirrorWriteError> make_folder(const fs::path& folder) {
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return failed(Step::create_folder);
  return std::nullopt;
}

// The temporary file's bytes, synced; the caller renames it or removes it.
std::optional<MirrorWriteError> fill_temporary(int fd, std::string_view value) {
  if (!write_all(fd, value)) return failed(Step::write);
  if (fsync(fd) != 0) return failed(Step::sync_file);
  return std::nullopt;
}

std::optional<std::string> read_small_file(const fs::path& file) {
  std::error_code error;
  const auto size = fs::file_size(file, error);
  if (error || size > kMirrorValueMaxBytes) return std::nullopt;
  g_autofree char* text = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(file.c_str(), &text, &length, nullptr)) return std::nullopt;
  return std::string(text, length);
}

const char* step_text(Step step) {
  switch (step) {
    case Step::create_folder:
      return "no se pudo crear la carpeta";
    case Step::create_temporary:
      return "no se pudo crear el archivo";
    case Step::write:
      return "no se pudo escribir";
    case Step::sync_file:
    case Step::sync_folder:
      return "no se pudo llevar al disco";
    case Step::rename:
      return "no se pudo reemplazar la copia anterior";
    case Step::remove:
      return "no se pudo borrar";
  }
  return "falló";
}

}  // namespace

bool is_mirror_key(std::string_view key) {
  return std::find(std::begin(kMirrorKeys), std::end(kMirrorKeys), key) != std::end(kMirrorKeys);
}

std::string mirror_error_text(std::string_view key, const MirrorWriteError& error) {
  return "No se guardó la copia local de " + std::string(key) + ": " + step_text(error.step) +
         " (" + g_strerror(error.error_number) + "); la copia anterior se conserva";
}

std::optional<MirrorWriteError> write_mirror_file(const fs::path& folder, std::string_view key,
                                                  std::string_view value) {
  if (auto error = make_folder(folder)) return error;
  std::string temporary = (folder / ("." + std::string(key) + ".XXXXXX")).string();
  const int fd = g_mkstemp_full(temporary.data(), O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return failed(Step::create_temporary);
  auto error = fill_temporary(fd, value);
  if (close(fd) != 0 && !error) error = failed(Step::write);
  if (!error && g_rename(temporary.c_str(), (folder / key).c_str()) != 0)
    error = failed(Step::rename);
  if (error) {
    g_unlink(temporary.c_str());
    return error;
  }
  return sync_folder(folder);
}

std::optional<MirrorWriteError> remove_mirror_file(const fs::path& folder, std::string_view key) {
  if (g_unlink((folder / key).c_str()) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return failed(Step::remove);
  }
  return sync_folder(folder);
}

std::map<std::string, std::string> read_mirror_files(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (std::string_view key : kMirrorKeys) {
    if (auto text = read_small_file(folder / key)) entries.emplace(key, std::move(*text));
  }
  return entries;
}

fs::path user_mirror_folder() { return fs::path(g_get_user_data_dir()) / "torvane" / "mirror"; }

// The files are written on one worker thread, in the order the calls came: a slow disk must not
// hold up the window, and two writes of one key must land in the order they were made.
struct MirrorState {
  fs::path folder;
  GThreadPool* pool = nullptr;
};

namespace {

struct Job {
  std::shared_ptr<MirrorState> state;
  enum class Kind { write, remove, read } kind;
  std::string key;
  std::string value;
  Respond respond;
  Reply outcome = bridge::success();
};

Reply run_job(const Job& job) {
  const fs::path& folder = job.state->folder;
  if (job.kind == Job::Kind::read) {
    Json entries = Json::object();
    for (auto& [key, value] : read_mirror_files(folder)) entries[key] = std::move(value);
    return bridge::success(Json{{"entries", std::move(entries)}});
  }
  const auto error = job.kind == Job::Kind::write ? write_mirror_file(folder, job.key, job.value)
                                                  : remove_mirror_file(folder, job.key);
  if (error) return bridge::failure(mirror_error_text(job.key, *error));
  return bridge::success();
}

void on_worker(gpointer data, gpointer) {
  auto* job = static_cast<Job*>(data);
  job->outcome = run_job(*job);
  // The answer goes back on the main thread, where the bridge lives.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto job = glib::take_from_callback<Job>(data);
        job->respond(std::move(job->outcome));
        return G_SOURCE_REMOVE;
      },
      job, nullptr);
}

void queue(const std::shared_ptr<MirrorState>& state, std::unique_ptr<Job> job) {
  if (!state->pool) {
    job->respond(bridge::failure("No se guardó la copia local: el programa se está cerrando"));
    return;
  }
  g_thread_pool_push(state->pool, glib::hand_to_callback(std::move(job)), nullptr);
}

// The value's checks; the error text is the channel's argument error.
std::optional<std::string> value_problem(const Json& value) {
  if (!value.is_string()) return "expected a text or null";
  const auto& text = value.get_ref<const std::string&>();
  if (text.size() > kMirrorValueMaxBytes)
    return "larger than " + std::to_string(kMirrorValueMaxBytes) + " bytes";
  if (!Json::accept(text)) return "not a JSON text";
  return std::nullopt;
}

void write(const std::shared_ptr<MirrorState>& state, const Json& args, Respond respond) {
  auto read_key = bridge::read_string_arg(args, kWrite, "key");
  if (!read_key) {
    respond(bridge::failure(read_key.error()));
    return;
  }
  const std::string key = std::move(read_key).value();
  if (!is_mirror_key(key)) {
    respond(bridge::failure(bridge::invalid_args(kWrite, "key", "not a mirrored key")));
    return;
  }
  if (!args.contains("value")) {
    respond(bridge::failure(bridge::missing_arg(kWrite, "value")));
    return;
  }
  const Json& value = args["value"];
  if (value.is_null()) {
    queue(state, std::make_unique<Job>(Job{state, Job::Kind::remove, key, {}, std::move(respond)}));
    return;
  }
  if (auto problem = value_problem(value)) {
    respond(bridge::failure(bridge::invalid_args(kWrite, "value", *problem)));
    return;
  }
  queue(state, std::make_unique<Job>(Job{state, Job::Kind::write, key, value.get<std::string>(),
                                         std::move(respond)}));
}

}  // namespace

MirrorStore::MirrorStore() : MirrorStore(user_mirror_folder()) {}

MirrorStore::MirrorStore(fs::path folder)
    : state_(std::make_shared<MirrorState>(MirrorState{std::move(folder), nullptr})) {
  // One thread, kept for the program's life: GLib cannot fail to make an exclusive pool of one.
  state_->pool = g_thread_pool_new(on_worker, nullptr, 1, TRUE, nullptr);
}

MirrorStore::~MirrorStore() {
  // Writes already asked for are finished first: they hold the user's latest changes.
  g_thread_pool_free(std::exchange(state_->pool, nullptr), FALSE, TRUE);
}

void MirrorStore::register_operations(bridge::CommandRegistry& registry) {
  registry.add_service_operation("mirror", "write",
                                 [state = state_](const Json& args, Respond respond) {
                                   write(state, args, std::move(respond));
                                 });
  registry.add_service_operation("mirror", "read", [state = state_](const Json&, Respond respond) {
    queue(state, std::make_unique<Job>(Job{state, Job::Kind::read, {}, {}, std::move(respond)}));
  });
}

}  // namespace torvane::services

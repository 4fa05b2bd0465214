#include "updater/updater.hpp"

#include <glib/gstdio.h>

#include <fstream>

#include "glib/callback.hpp"
#include "updater/minisign.hpp"
#include "updater/worker.hpp"

namespace torvane::updater {

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

// Nothing verified, nothing installed: the default answer of a job that did not finish.
constexpr const char* kNotInstalled = "the update could not be installed";

glib::Result<void, Failure> verify_package(std::string_view package,
                                           const std::string& signature_text,
                                           const std::string& public_key_text) {
  auto signature = parse_signature(signature_text);
  if (!signature) return glib::Fail{std::move(signature).error()};
  auto key = parse_public_key(public_key_text);
  if (!key) return glib::Fail{std::move(key).error()};
  return verify(package, signature.value(), key.value());
}

// A private folder (mode 0700) holding the package for the package manager.
glib::Result<void, Failure> stage_package(std::string_view package, const std::string& kind,
                                          fs::path& folder) {
  g_autofree char* made = g_dir_make_tmp("torvane-update-XXXXXX", nullptr);
  if (!made) return fail("cannot make a folder for the downloaded update");
  folder = made;
  std::ofstream file(folder / ("torvane-update." + kind), std::ios::binary);
  file.write(package.data(), static_cast<std::streamsize>(package.size()));
  file.close();
  if (!file) return fail("cannot save the downloaded update in " + folder.string());
  return {};
}

// The error code overload is used because cleanup must neither throw nor hide the real result; an
// empty path removes nothing.
void remove_staged(const fs::path& folder) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace

Updater::Updater(UpdaterSettings settings, UpdaterEnvironment environment)
    : settings_(std::move(settings)),
      environment_(std::move(environment)),
      client_(environment_.tls_database, "Torvane/" + environment_.program.version) {}

// Each call uses a fresh id, starting at 1, so checking twice stores the same release under two
// ids and both stay usable. The record is filled before the offer is moved into the map.
Json Updater::keep_offer(ReleaseOffer offer) {
  const std::uint64_t rid = next_rid_++;
  Json record = {{"rid", rid},
                 {"currentVersion", environment_.program.version},
                 {"version", offer.version},
                 {"rawJson", offer.raw}};
  if (offer.date) record["date"] = *offer.date;
  if (offer.body) record["body"] = *offer.body;
  offers_.emplace(rid, std::move(offer));
  return record;
}

void Updater::check(Checked done) {
  // No release channel configured: nothing is ever offered.
  if (settings_.manifest_url.empty()) return done(Json(nullptr));
  auto url = manifest_request_url(settings_.manifest_url, environment_.program);
  if (!url) return done(glib::Fail{std::move(url).error()});
  if (!environment_.trust_error.empty()) return done(fail(environment_.trust_error));
  // Without a key nothing could be verified, so nothing may be offered for installation.
  if (auto key = parse_public_key(settings_.public_key); !key)
    return done(fail(settings_.public_key.empty() ? "no update public key is configured"
                                                  : key.error().text));

  client_.fetch_manifest(
      url.value(), [this, done = std::move(done)](glib::Result<ReleaseResponse, Failure> answer) {
        if (!answer) return done(glib::Fail{std::move(answer).error()});
        auto decision = decide(answer->status, answer->body, environment_.program);
        if (!decision) return done(glib::Fail{std::move(decision).error()});
        if (!decision.value()) return done(Json(nullptr));
        done(keep_offer(std::move(*decision.value())));
      });
}

void Updater::download_and_install(std::uint64_t rid, DownloadEvents events, Installed done) {
  auto offer = offers_.find(rid);
  if (offer == offers_.end())
    return done(fail("no update is waiting under resource id " + std::to_string(rid)));
  client_.download(
      offer->second.package.url, std::move(events),
      [this, rid, done = std::move(done)](glib::Result<std::string, Failure> package) mutable {
        if (!package) return done(glib::Fail{std::move(package).error()});
        verify_and_install(rid, std::move(package).value(), std::move(done));
      });
}

// Hashing and writing run on the worker pool; the package manager is asked from the main loop.
void Updater::verify_and_install(std::uint64_t rid, std::string package, Installed done) {
  auto offer = offers_.find(rid);
  if (offer == offers_.end()) return done(fail(kNotInstalled));
  struct Job {
    std::string package;
    std::string signature;
    std::string public_key;
    InstallTarget target;
    glib::Result<void, Failure> outcome = fail(kNotInstalled);
    fs::path staged;
  };
  auto job = std::make_shared<Job>();
  job->package = std::move(package);
  job->signature = offer->second.package.signature;
  job->public_key = settings_.public_key;
  job->target = environment_.target;
  run_on_worker(
      [job] {
        try {
          job->outcome = verify_package(job->package, job->signature, job->public_key);
          if (!job->outcome) return;
          job->outcome = is_system_package(job->target)
                             ? stage_package(job->package, job->target.kind, job->staged)
                             : replace_file_atomically(job->target.image, job->package);
        } catch (const std::exception& error) {
          job->outcome = fail(error.what());
        }
      },
      [this, alive = std::weak_ptr<int>(alive_), rid, job, done = std::move(done)]() mutable {
        if (alive.expired()) return remove_staged(job->staged);
        if (!job->outcome) {
          if (!job->staged.empty()) remove_staged(job->staged);
          return done(std::move(job->outcome));
        }
        if (!is_system_package(job->target)) {
          offers_.erase(rid);
          return done({});
        }
        install_system_package(rid, job->staged, std::move(done));
      });
}

void Updater::install_system_package(std::uint64_t rid, fs::path package_dir, Installed done) {
  const auto& kind = environment_.target.kind;
  g_autofree char* dnf = g_find_program_in_path("dnf");
  auto argv_texts = system_install_command(
      environment_.pkexec, kind, package_dir / ("torvane-update." + kind), dnf != nullptr);
  std::vector<const char*> argv;
  for (const auto& arg : argv_texts) argv.push_back(arg.c_str());
  argv.push_back(nullptr);

  g_autoptr(GError) error = nullptr;
  GSubprocess* process =
      g_subprocess_newv(argv.data(),
                        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE |
                                                      G_SUBPROCESS_FLAGS_STDERR_PIPE),
                        &error);
  if (!process) {
    remove_staged(package_dir);
    return done(fail("Installing the update needs the desktop's privilege prompt (pkexec): " +
                     std::string(error->message)));
  }
  struct Waiting {
    Updater* self;
    std::weak_ptr<int> alive;
    std::uint64_t rid;
    fs::path package_dir;
    Installed done;
  };
  auto waiting = std::make_unique<Waiting>(
      Waiting{this, alive_, rid, std::move(package_dir), std::move(done)});
  g_subprocess_communicate_utf8_async(
      process, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto waiting = glib::take_from_callback<Waiting>(data);
        g_autoptr(GSubprocess) process = G_SUBPROCESS(source);  // the reference newv gave us
        g_autofree char* errors = nullptr;
        g_autoptr(GError) error = nullptr;
        const bool finished =
            g_subprocess_communicate_utf8_finish(process, result, nullptr, &errors, &error);
        remove_staged(waiting->package_dir);
        if (waiting->alive.expired()) return;
        if (!finished) return waiting->done(fail(error->message));
        const int status =
            g_subprocess_get_if_exited(process) ? g_subprocess_get_exit_status(process) : -1;
        auto outcome = system_install_outcome(status, errors ? errors : "");
        if (outcome) waiting->self->offers_.erase(waiting->rid);
        waiting->done(std::move(outcome));
      },
      glib::hand_to_callback(std::move(waiting)));
}

}  // namespace torvane::updater

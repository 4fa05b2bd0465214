#include "updater/update_service.hpp"

#include <cstdlib>

namespace torvane::updater {

namespace {

constexpr const char* kDownloadCommand = "updater.download_and_install";

std::string this_arch() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "i686";
#else
  return "unknown";
#endif
}

bridge::Reply answer(glib::Result<bridge::Json, Failure> outcome) {
  if (!outcome) return bridge::failure(std::move(outcome).error().text);
  return bridge::success(std::move(outcome).value());
}

}  // namespace

UpdateService::UpdateService(std::shared_ptr<const bridge::PageTarget> page)
    : page_(std::move(page)) {}

// The handlers hold a plain `this`, so the service must live for as long as the registry can call
// them.
void UpdateService::register_operations(bridge::CommandRegistry& registry) {
  registry.add_service_operation(
      "updater", "check",
      [this](const bridge::Json&, bridge::Respond respond) { check(std::move(respond)); });
  registry.add_service_operation("updater", "download_and_install",
                                 [this](const bridge::Json& args, bridge::Respond respond) {
                                   download_and_install(args, std::move(respond));
                                 });
}

void UpdateService::start(const UpdaterSettings& settings, UpdaterEnvironment environment) {
  if (!settings.ca_file.empty()) {
    g_autoptr(GError) error = nullptr;
    release_authorities_ =
        glib::GObjectPtr<GTlsDatabase>(g_tls_file_database_new(settings.ca_file.c_str(), &error));
    // Unreadable: no release server is trusted, rather than every one the system trusts.
    if (!release_authorities_)
      environment.trust_error = "cannot read the release server's authorities in " +
                                settings.ca_file + ": " + error->message;
    environment.tls_database = release_authorities_.get();
  }
  updater_ = std::make_unique<Updater>(settings, std::move(environment));
}

UpdaterEnvironment UpdateService::environment_of_this_process(const std::string& version,
                                                              const std::string& program) {
  UpdaterEnvironment environment;
  environment.target = detect_install_target(program, std::getenv("APPIMAGE"));
  environment.program = {version, "linux", this_arch(), environment.target.kind};
  return environment;
}

void UpdateService::check(bridge::Respond respond) {
  if (!updater_) return respond(bridge::failure("the update service is not ready"));
  updater_->check([respond = std::move(respond)](glib::Result<bridge::Json, Failure> outcome) {
    respond(answer(std::move(outcome)));
  });
}

void UpdateService::download_and_install(const bridge::Json& args, bridge::Respond respond) {
  if (!updater_) return respond(bridge::failure("the update service is not ready"));
  auto rid = args.is_object() ? args.find("rid") : args.end();
  if (rid == args.end() || rid->is_null())
    return respond(bridge::failure(bridge::missing_arg(kDownloadCommand, "rid")));
  // Resource ids are whole numbers from 1 up; JSON may carry them as signed or unsigned.
  if (!rid->is_number_integer() || rid->get<std::int64_t>() < 1)
    return respond(
        bridge::failure(bridge::invalid_args(kDownloadCommand, "rid", "expected a resource id")));
  auto channel_id = bridge::read_channel_arg(args, kDownloadCommand, "onEvent");
  if (!channel_id) return respond(bridge::failure(channel_id.error()));

  bridge::EventChannel channel(page_, channel_id.value());
  updater_->download_and_install(
      rid->get<std::uint64_t>(),
      [channel](const bridge::Json& event) mutable { channel.send(event); },
      [channel, respond = std::move(respond)](glib::Result<void, Failure> outcome) mutable {
        channel.close();
        respond(outcome ? bridge::success() : bridge::failure(outcome.error().text));
      });
}

}  // namespace torvane::updater

#include "app/startup.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app_config.hpp"
#include "app/automation.hpp"
#include "app/downloads.hpp"
#include "app/event_loop.hpp"
#include "app/fatal.hpp"
#include "app/main_window.hpp"
#include "app/unique_instance.hpp"
#include "app/web_sandbox.hpp"
#include "assets/asset_table.hpp"
#include "bridge/command_registry.hpp"
#include "bridge/page_scripts.hpp"
#include "bridge/web_bridge.hpp"
#include "history/history_service.hpp"
#include "origins.hpp"
#include "services/autostart_service.hpp"
#include "services/http_proxy.hpp"
#include "services/mirror_store.hpp"
#include "services/network_service.hpp"
#include "services/notification_service.hpp"
#include "services/opener.hpp"
#include "services/power_service.hpp"
#include "services/process_restart.hpp"
#include "tray/tray_item.hpp"
#include "tray/tray_service.hpp"
#ifdef TORVANE_UPDATER
#include "updater/update_service.hpp"
#endif
#include "vault/token_vault.hpp"

namespace torvane::app {

namespace {

constexpr std::size_t kConfigThreadStack = 8 * 1024 * 1024;

#ifdef TORVANE_DEV_SERVER
constexpr bool kDevServer = true;
#else
constexpr bool kDevServer = false;
#endif

// Tells the document, before its own scripts run, which optional services this build carries:
// a build without the updater must not offer updates it could never install.
constexpr std::string_view kFeaturesScript =
    kUpdaterBuilt ? "Object.defineProperty(window, '__TORVANE_FEATURES__', "
                    "{value: Object.freeze({updater: true})});"
                  : "Object.defineProperty(window, '__TORVANE_FEATURES__', "
                    "{value: Object.freeze({updater: false})});";

// What the application builder collects before the configuration exists: the command
// registry, the page scripts in injection order, the services and the setup hook.
struct Host {
  Host(const assets::AssetTable& assets, const std::string& program)
      : assets(assets),
        autostart(std::string(kAppIdentifier),
                  std::filesystem::path(g_get_user_config_dir()) / "autostart", program) {}

  const assets::AssetTable& assets;
  bridge::CommandRegistry registry;
  std::vector<std::string_view> page_scripts{page::bridge_script(), kFeaturesScript};
  std::shared_ptr<bridge::PageTarget> page = std::make_shared<bridge::PageTarget>();
  EventLoop loop;

  std::unique_ptr<services::HttpProxy> http;
  services::NotificationService notification{"Torvane", page};
  services::NetworkService network{page};
  DownloadsService downloads{page};
  services::Opener opener;
  services::MirrorStore mirror;
  history::HistoryService history;
#ifdef TORVANE_UPDATER
  updater::UpdateService updater{page};
#endif
  services::ProcessRestart process{[this] { loop.request_restart(); }};
  tray::TrayService tray_state{page};
  services::PowerService power{page, services::PowerService::system_bus_address()};
  services::AutostartService autostart;
  vault::TokenVault vault;
  SetupHook setup_hook;
  // Made by the setup hook; goes before the loop and the window it points at.
  std::unique_ptr<tray::TrayItem> tray;
};

services::HttpProxyConfig http_proxy_config() {
  services::HttpProxyConfig config;
  for (const auto& provider : kProviderOrigins)
    config.allowed_origins.emplace_back(provider.origin);
  config.document_origin = std::string(kAssetOrigin);
  return config;
}

void register_services(Host& host) {
  try {
    host.http = std::make_unique<services::HttpProxy>(http_proxy_config());
  } catch (const std::exception& error) {
    fatal(std::string("error while running Torvane: failed to initialize plugin `http`: ") +
          error.what());
  }
  host.http->register_operations(host.registry);
  host.notification.register_operations(host.registry);
  host.page_scripts.push_back(host.notification.page_script());
  host.network.register_operations(host.registry);
  host.downloads.register_operations(host.registry);
  host.opener.register_operations(host.registry);
  host.mirror.register_operations(host.registry);
  host.history.register_operations(host.registry);
  host.page_scripts.push_back(host.opener.page_script());
#ifdef TORVANE_UPDATER
  host.updater.register_operations(host.registry);
#endif
  host.process.register_operations(host.registry);
  host.tray_state.register_operations(host.registry);
  host.power.register_operations(host.registry);
  host.autostart.register_operations(host.registry);
}

// The configuration is built on a thread of its own with a large stack; the caller waits.
glib::Result<AppConfig> build_config_on_large_stack(const ConfigInputs& inputs) {
  struct Job {
    const ConfigInputs& inputs;
    glib::Result<AppConfig> result = glib::Fail{std::string("the configuration was not built")};
  } job{inputs};

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kConfigThreadStack);
  pthread_t thread;
  const int failed = pthread_create(
      &thread, &attributes,
      [](void* data) -> void* {
        auto& job = *static_cast<Job*>(data);
        try {
          job.result = build_config(job.inputs);
        } catch (const std::exception& error) {
          job.result = glib::Fail{std::string(error.what())};
        }
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attributes);
  if (failed)
    fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(failed));
  pthread_join(thread, nullptr);
  return std::move(job.result);
}

void open_externally(const std::string& url) {
  g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, nullptr, nullptr);
}

// Replaces this process with a fresh start of the same program. A restart is asked for from the
// window, so it comes back with the window shown: without --hidden, the one option a run takes.
[[noreturn]] void restart(const std::string& program, char** argv, UniqueInstance& instance) {
  instance.release();
  char* args[] = {argv[0], nullptr};
  fatal("restart failed: " + services::exec_program(program, args));
}

// A window started hidden comes back through the tray icon. Where no tray shows the icon a while
// after start (no tray host on this desktop), the window shows after all.
constexpr guint kTrayGraceSeconds = 10;

// Runs a step kept by the caller once, from the event loop.
gboolean run_step(gpointer step) {
  (*static_cast<const std::function<void()>*>(step))();
  return G_SOURCE_REMOVE;
}

// The web content processes go into WebKit's sandbox wherever bubblewrap can make it. Where it
// cannot, WebKit would end the whole program when it starts the first web process.
bool web_sandbox_here() {
  const SandboxProbe probe = probe_web_sandbox();
  if (!probe.usable)
    std::fprintf(stderr, "torvane: web content runs without its sandbox: %s\n",
                 probe.reason.c_str());
  return probe.usable;
}

}  // namespace

int run(char** argv, const CommandLine& line, std::span<const assets::EmbeddedAsset> document) {
  // Before anything could replace the file (an update installs the new version over it).
  const std::string program = services::resolve_program_path(argv[0]);

  // Before anything else runs: a later start hands over to the program already running and
  // ends, having read no token and opened no profile.
  if (!gtk_init_check(nullptr, nullptr)) {
    fatal("error while running Torvane: cannot open the display");
  }
  UniqueInstance instance(std::string(kAppIdentifier), !kAutomationBuild);
  if (instance.role() == UniqueInstance::Role::remote) {
    if (!line.hidden) instance.ask_to_present();
    return 0;
  }
  if (instance.role() == UniqueInstance::Role::alone)
    std::fprintf(stderr,
                 "torvane: without a session bus a second start opens a second window: %s\n",
                 instance.alone_reason().c_str());

  // 1. The builder.
  const assets::AssetTable assets(document);
  Host host(assets, program);

  // 2. Host services, in their fixed order.
  register_services(host);

  // 3. Setup hook and token commands.
  host.setup_hook = [&host](GtkWindow* window,
                            std::function<void(int)> request_exit) -> glib::Result<void> {
    auto made = tray::make_session_tray(
        window, std::move(request_exit),
        [&host](const tray::TrayAction& action) { host.tray_state.tell(action); });
    if (!made) return glib::Fail{std::move(made).error()};
    host.tray = std::move(made).value();
    host.tray_state.show_with(
        [tray = host.tray.get()](const tray::TrayState& state) { tray->show(state); });
    return {};
  };
  host.vault.register_commands(host.registry);
  // The document's first calls read every provider's token: the keychain answers them while the
  // window and the document are still loading.
  std::vector<std::string> providers;
  for (const auto& provider : kProviderOrigins) providers.emplace_back(provider.provider);
  host.vault.read_ahead(providers);

  // 4. The configuration.
  glib::Result<AppConfig> built = build_config_on_large_stack({
      .asset_table_has_entry_document = assets.has_entry_document(),
      .dev_server = kDevServer,
      .user_data_dir = g_get_user_data_dir(),
      .user_cache_dir = g_get_user_cache_dir(),
      .user_config_dir = g_get_user_config_dir(),
  });
  if (!built) fatal("failed to build the application configuration: " + built.error());
  const AppConfig& config = built.value();
#ifdef TORVANE_UPDATER
  host.updater.start(config.updater,
                     updater::UpdateService::environment_of_this_process(config.version, program));
#endif

  // 5. The application: toolkit (up since the start), bridge, then the window and the setup hook
  // once the loop runs.
  g_set_prgname(config.identifier.c_str());
  g_set_application_name(config.product_name.c_str());
  // The document is dark: a light title bar above it would stand out.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  const bool web_sandbox = web_sandbox_here();
  bridge::WebBridge bridge(host.registry, config.capabilities, config.document_origin, host.page);

  std::unique_ptr<MainWindow> main_window;
  // A later start asks for the window: shown, raised and focused, from the tray too; before the
  // window exists, it is made shown.
  bool hidden = line.hidden;
  instance.on_present([&] {
    if (main_window && main_window->window()) {
      gtk_window_present(main_window->window());
    } else {
      hidden = false;
    }
  });
  const std::function<void()> when_ready = [&] {
    auto made = MainWindow::create(
        {config, assets, host.page_scripts, bridge, open_externally, web_sandbox, hidden});
    if (!made) fatal("Failed to setup app: " + made.error());
    main_window = std::move(made).value();
    host.downloads.watch(webkit_web_view_get_context(main_window->view()));
    g_signal_connect_swapped(main_window->window(), "destroy",
                             G_CALLBACK(+[](EventLoop* loop) { loop->request_exit(0); }),
                             &host.loop);
    auto set_up = host.setup_hook(main_window->window(),
                                  [&loop = host.loop](int status) { loop.request_exit(status); });
    if (!set_up) {
      main_window.reset();
      fatal("Failed to setup app: error encountered during setup hook: " + set_up.error());
    }
  };
  const std::function<void()> show_unless_in_tray = [&] {
    if (main_window && main_window->window() && host.tray && !host.tray->in_tray())
      gtk_window_present(main_window->window());
  };
  // The first thing the loop does, before it dispatches any other event.
  g_idle_add_full(G_PRIORITY_HIGH, run_step, const_cast<std::function<void()>*>(&when_ready),
                  nullptr);
  if (hidden)
    g_timeout_add_seconds(kTrayGraceSeconds, run_step,
                          const_cast<std::function<void()>*>(&show_unless_in_tray));

  // 6. Events until an exit or restart is requested.
  const int status = host.loop.run();
  instance.on_present(nullptr);
  host.tray_state.show_with(nullptr);
  host.tray.reset();
  main_window.reset();
  if (host.loop.restart_requested()) restart(program, argv, instance);
  return status;
}

}  // namespace torvane::app

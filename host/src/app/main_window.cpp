/*
 * Builds the web context, the view and the top-level window in one pass, and takes the window down
 * again. Creation stops with an error text if a data or cache directory cannot be made, before any
 * window exists. Scripts, bridge and navigation guard are all in place before the start URL is
 * loaded, so they cover the first document too.
 */
#include "app/main_window.hpp"

#include <glib/gstdio.h>

#include "app/automation.hpp"
#include "app/downloads.hpp"
#include "assets/scheme_handler.hpp"

namespace torvane::app {

namespace {

constexpr double kMemoryCheckSeconds = 300;

std::optional<std::string> make_dir(const std::filesystem::path& dir) {
  // A directory that already exists counts as success; mode 0700 applies only to those created
  // here.
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) {
    return "cannot create " + dir.string() + ": " + g_strerror(errno);
  }
  return std::nullopt;
}

// Local storage and the rest of the web data live in the user's data dir, so they survive
// restarts of the program.
std::variant<GObjectPtr<WebKitWebContext>, std::string> make_context(const AppConfig& config) {
  for (const auto& dir : {config.data_dir, config.cache_dir}) {
    if (auto error = make_dir(dir)) return *error;
  }
  GObjectPtr<WebKitWebsiteDataManager> data(
      webkit_website_data_manager_new("base-data-directory", config.data_dir.c_str(),
                                      "base-cache-directory", config.cache_dir.c_str(), nullptr));
  // WebKit reads the web process's whole /proc/self/smaps to check its memory use, every 30 s
  // by default: a few tens of milliseconds each time. The document's memory moves slowly between
  // polls, so a check every five minutes is enough for the relief to come in time.
  g_autoptr(WebKitMemoryPressureSettings) memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_poll_interval(memory, kMemoryCheckSeconds);
  return GObjectPtr<WebKitWebContext>(WEBKIT_WEB_CONTEXT(g_object_new(
      WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(), "memory-pressure-settings",
      memory, nullptr)));
}

void apply_size(GtkWindow* window, const WindowRecord& record) {
  gtk_window_set_title(window, record.title.c_str());
  gtk_window_set_default_size(window, record.width, record.height);
  GdkGeometry limits{};
  limits.min_width = record.min_width;
  limits.min_height = record.min_height;
  limits.max_width = record.max_width;
  limits.max_height = record.max_height;
  // GTK reads only the fields of limits that the mask names, so a new limit needs its flag here as
  // well.
  gtk_window_set_geometry_hints(window, nullptr, &limits,
                                static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

}  // namespace

std::variant<std::unique_ptr<MainWindow>, std::string> MainWindow::create(WindowParts parts) {
  auto made = make_context(parts.config);
  if (auto* error = std::get_if<std::string>(&made)) return *error;

  auto self = std::make_unique<MainWindow>();
  self->context_ = std::move(std::get<GObjectPtr<WebKitWebContext>>(made));
  assets::serve_asset_table(self->context_.get(), parts.assets);
  save_downloads(self->context_.get());

  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  for (std::string_view script : parts.page_scripts) {
    // The copy supplies the terminating NUL that WebKit's C string parameter needs and a
    // string_view does not promise.
    const std::string source(script);
    WebKitUserScript* user_script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content.get(), user_script);
    // The content manager holds its own reference to the script, so ours is dropped.
    webkit_user_script_unref(user_script);
  }

  self->view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", self->context_.get(), "user-content-manager",
      content.get(), "is-controlled-by-automation", gboolean{kAutomationBuild}, nullptr));
  accept_automation(self->context_.get(), self->view_);
  parts.bridge.attach(self->view_, content.get());
  bridge::guard_view(self->view_, parts.config.document_origin, std::move(parts.open_externally));

  self->window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  // GTK owns the top-level window and may destroy it first, for example when the user closes it;
  // the weak pointer then sets window_ to null. It records the address of this member, so the
  // object must stay where it was allocated.
  g_object_add_weak_pointer(G_OBJECT(self->window_), reinterpret_cast<gpointer*>(&self->window_));
  apply_size(self->window_, parts.config.window);
  // The new view starts with a floating reference, which the container takes over; from here the
  // view lives as long as the window keeps it.
  gtk_container_add(GTK_CONTAINER(self->window_), GTK_WIDGET(self->view_));
  webkit_web_view_load_uri(self->view_, parts.config.start_url.c_str());
  gtk_widget_show_all(GTK_WIDGET(self->window_));
  gtk_window_present(self->window_);
  return self;
}

MainWindow::~MainWindow() {
  if (!window_) return;
  // Unregistered before the destroy: if something else still held the window, its later
  // finalization would write null into this object's freed memory.
  g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  gtk_widget_destroy(GTK_WIDGET(window_));
}

}  // namespace torvane::app

#include "app/main_window.hpp"

#include <glib/gstdio.h>

#include <cstdio>
#include <vector>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "app/automation.hpp"
#include "app/downloads.hpp"
#include "app/profile_guard.hpp"
#include "assets/scheme_handler.hpp"

namespace torvane::app {

namespace {

constexpr double kMemoryCheckSeconds = 300;
// How long the window stays hidden before WebKit is asked to drop what it can load again; the
// document gives back its own rebuildable data after the same wait (core/hiddenRelease.ts).
constexpr guint kReleaseAfterSeconds = 120;
constexpr const char* kDocumentPage = "document";
constexpr const char* kNoticePage = "notice";
// A move or resize is written once the window has been still this long.
constexpr guint kRememberDelayMs = 500;
constexpr GdkWindowState kFillsScreen = static_cast<GdkWindowState>(
    GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED);

glib::Result<void> make_dir(const std::filesystem::path& dir) {
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0)
    return glib::Fail{"cannot create " + dir.string() + ": " + g_strerror(errno)};
  return {};
}

// Local storage and the rest of the web data live in the user's data dir, so they survive
// restarts of the program; in memory only when the profile cannot take them safely.
glib::Result<glib::GObjectPtr<WebKitWebsiteDataManager>> make_data_manager(const AppConfig& config,
                                                                           ProfileUse use) {
  if (use == ProfileUse::in_memory)
    return glib::GObjectPtr<WebKitWebsiteDataManager>(webkit_website_data_manager_new_ephemeral());
  for (const auto& dir : {config.data_dir, config.cache_dir}) {
    if (auto made = make_dir(dir); !made) return glib::Fail{std::move(made).error()};
  }
  return glib::GObjectPtr<WebKitWebsiteDataManager>(
      webkit_website_data_manager_new("base-data-directory", config.data_dir.c_str(),
                                      "base-cache-directory", config.cache_dir.c_str(), nullptr));
}

glib::Result<glib::GObjectPtr<WebKitWebContext>> make_context(const AppConfig& config, bool sandbox,
                                                              ProfileUse use) {
  auto made = make_data_manager(config, use);
  if (!made) return glib::Fail{std::move(made).error()};
  const auto& data = made.value();
  // WebKit reads the web process's whole /proc/self/smaps to check its memory use, every 30 s
  // by default: a few tens of milliseconds each time. The document's memory moves slowly between
  // polls, so a check every five minutes is enough for the relief to come in time.
  g_autoptr(WebKitMemoryPressureSettings) memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_poll_interval(memory, kMemoryCheckSeconds);
  glib::GObjectPtr<WebKitWebContext> context(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(),
                                      "memory-pressure-settings", memory, nullptr)));
  // Before the first web process exists: WebKit refuses the change once one runs.
  webkit_web_context_set_sandbox_enabled(context.get(), sandbox);
  return context;
}

// The size limits; a maximized, fullscreen or tiled window goes without the maximum and takes
// the room the desktop gives it: with the maximum in place, a window manager leaves a gap around
// a maximized window on a screen larger than 1600 x 1200.
void apply_limits(GtkWindow* window, const WindowRecord& record, bool bind_maximum) {
  GdkGeometry limits{};
  limits.min_width = record.min_width;
  limits.min_height = record.min_height;
  limits.max_width = record.max_width;
  limits.max_height = record.max_height;
  const auto hints = bind_maximum
                         ? static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE)
                         : GDK_HINT_MIN_SIZE;
  gtk_window_set_geometry_hints(window, nullptr, &limits, hints);
}

std::vector<ScreenArea> work_areas(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  std::vector<ScreenArea> areas;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkRectangle area;
    gdk_monitor_get_workarea(gdk_display_get_monitor(display, i), &area);
    areas.push_back({area.x, area.y, area.width, area.height});
  }
  return areas;
}

// Only an X11 display tells a window where it is; elsewhere the compositor places it.
bool positions_are_known(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
  return GDK_IS_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window)));
#else
  return false;
#endif
}

std::optional<WindowState> read_window_state(const std::filesystem::path& file) {
  g_autofree char* text = nullptr;
  gsize length = 0;
  if (file.empty() || !g_file_get_contents(file.c_str(), &text, &length, nullptr))
    return std::nullopt;
  return parse_window_state(std::string_view(text, length));
}

// Said once, beside the window and without holding it up: the document still runs.
void tell_profile_trouble(GtkWindow* window, const std::string& message) {
  GtkWidget* dialog =
      gtk_message_dialog_new(window, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING,
                             GTK_BUTTONS_CLOSE, "Los cambios no se guardarán");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", message.c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

}  // namespace

glib::Result<std::unique_ptr<MainWindow>> MainWindow::create(WindowParts parts) {
  const ProfileDecision profile = guard_profile(parts.config.data_dir);
  if (!profile.message.empty()) std::fprintf(stderr, "torvane: %s\n", profile.message.c_str());
  auto made = make_context(parts.config, parts.web_sandbox, profile.use);
  if (!made) return glib::Fail{std::move(made).error()};

  auto self = std::make_unique<MainWindow>();
  self->context_ = std::move(made).value();
  assets::serve_asset_table(self->context_.get(), parts.assets);
  save_downloads(self->context_.get());

  glib::GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  for (std::string_view script : parts.page_scripts) {
    const std::string source(script);
    WebKitUserScript* user_script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content.get(), user_script);
    webkit_user_script_unref(user_script);
  }

  self->view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", self->context_.get(), "user-content-manager",
      content.get(), "is-controlled-by-automation", gboolean{kAutomationBuild}, nullptr));
  accept_automation(self->context_.get(), self->view_);
  parts.bridge.attach(self->view_, content.get());
  // The window alone decides when an ended web process starts again (web_restarts.hpp).
  g_signal_connect_swapped(self->view_, "web-process-terminated",
                           G_CALLBACK(+[](MainWindow* self, WebKitWebProcessTerminationReason) {
                             self->web_process_ended();
                           }),
                           self.get());
  bridge::guard_view(self->view_, parts.config.document_origin, std::move(parts.open_externally));

  self->window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  g_object_add_weak_pointer(G_OBJECT(self->window_), reinterpret_cast<gpointer*>(&self->window_));
  gtk_window_set_title(self->window_, parts.config.window.title.c_str());
  if (!parts.config.config_dir.empty())
    self->state_file_ = parts.config.config_dir / kWindowStateFile;
  self->place(parts.config.window);
  self->stack_ = GTK_STACK(gtk_stack_new());
  self->notice_ = GTK_LABEL(gtk_label_new(nullptr));
  gtk_label_set_line_wrap(self->notice_, TRUE);
  gtk_label_set_justify(self->notice_, GTK_JUSTIFY_CENTER);
  gtk_stack_add_named(self->stack_, GTK_WIDGET(self->view_), kDocumentPage);
  gtk_stack_add_named(self->stack_, GTK_WIDGET(self->notice_), kNoticePage);
  gtk_container_add(GTK_CONTAINER(self->window_), GTK_WIDGET(self->stack_));
  webkit_web_view_load_uri(self->view_, parts.config.start_url.c_str());
  gtk_widget_show_all(GTK_WIDGET(self->stack_));
  gtk_stack_set_visible_child(self->stack_, GTK_WIDGET(self->view_));
  self->follow_hiding();
  if (!parts.hidden) {
    gtk_widget_show(GTK_WIDGET(self->window_));
    gtk_window_present(self->window_);
  }
  if (!profile.message.empty()) tell_profile_trouble(self->window_, profile.message);
  return self;
}

// Opens where the last run left off, and from then on notes every move, resize and change of
// state, to be written once the window is still.
void MainWindow::place(const WindowRecord& record) {
  record_ = record;
  state_ = placement_for(read_window_state(state_file_), record, work_areas(window_));
  gtk_window_set_default_size(window_, state_.width, state_.height);
  if (state_.position) gtk_window_move(window_, state_.position->x, state_.position->y);
  if (state_.maximized) gtk_window_maximize(window_);
  max_bound_ = !state_.maximized;
  apply_limits(window_, record, max_bound_);

  g_signal_connect_swapped(window_, "configure-event",
                           G_CALLBACK(+[](MainWindow* self, GdkEventConfigure* event) -> gboolean {
                             self->fit_limits(event->width, event->height);
                             self->remember_soon();
                             return FALSE;
                           }),
                           this);
  g_signal_connect_swapped(window_, "window-state-event",
                           G_CALLBACK(+[](MainWindow* self, GdkEventWindowState*) -> gboolean {
                             int width = 0;
                             int height = 0;
                             gtk_window_get_size(self->window_, &width, &height);
                             self->fit_limits(width, height);
                             self->remember_soon();
                             return FALSE;
                           }),
                           this);
}

// The maximum goes as soon as the window fills the screen, and comes back only once the window
// is within it again: put back while GTK still holds the maximized size, it would make GTK ask
// for that size cut down to the maximum instead of the size the window had before.
void MainWindow::fit_limits(int width, int height) {
  GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window_));
  const bool fills = shown && (gdk_window_get_state(shown) & kFillsScreen);
  const bool bind = !fills && width <= record_.max_width && height <= record_.max_height;
  if (bind == max_bound_ || (!bind && !fills)) return;
  max_bound_ = bind;
  apply_limits(window_, record_, bind);
}

void MainWindow::remember_soon() {
  if (state_file_.empty()) return;
  if (remember_source_) g_source_remove(remember_source_);
  remember_source_ = g_timeout_add(
      kRememberDelayMs,
      [](gpointer data) -> gboolean {
        auto* self = static_cast<MainWindow*>(data);
        self->remember_source_ = 0;
        self->remember_now();
        return G_SOURCE_REMOVE;
      },
      this);
}

// Read once things have settled: a maximize reports its new size before its new state, and the
// size kept is the one the window returns to, never the maximized one.
void MainWindow::remember_now() {
  if (!window_ || !gtk_widget_get_mapped(GTK_WIDGET(window_))) return;
  WindowState now = state_;
  const GdkWindowState shown = gdk_window_get_state(gtk_widget_get_window(GTK_WIDGET(window_)));
  now.maximized = shown & GDK_WINDOW_STATE_MAXIMIZED;
  if (!(shown & kFillsScreen)) {
    gtk_window_get_size(window_, &now.width, &now.height);
    now.position.reset();
    if (positions_are_known(window_)) {
      WindowPosition at;
      gtk_window_get_position(window_, &at.x, &at.y);
      now.position = at;
    }
  }
  if (now == state_) return;
  state_ = now;
  (void)make_dir(state_file_.parent_path());  // a failure shows in the write below
  g_autoptr(GError) error = nullptr;
  const std::string text = format_window_state(state_);
  // Written to a new file that then replaces the old one: a crash leaves one or the other.
  if (!g_file_set_contents_full(state_file_.c_str(), text.c_str(), static_cast<gssize>(text.size()),
                                G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error))
    std::fprintf(stderr, "torvane: cannot keep the window's place: %s\n", error->message);
}

// The first end brings the document back at once, which the user sees as a reload; while a
// document that keeps ending waits for its next start, the window says so instead.
void MainWindow::web_process_ended() {
  if (restart_source_) return;  // a restart is already due
  const gint64 wait_us = restarts_.wait_after_end(g_get_monotonic_time());
  if (wait_us == 0) return restart_document();
  const int seconds = static_cast<int>(wait_us / G_USEC_PER_SEC);
  g_autofree char* text = g_strdup_printf(
      "El panel se cerró de forma inesperada %d veces seguidas.\nSe abre de nuevo en %d s.",
      restarts_.ends_in_a_row(), seconds);
  gtk_label_set_text(notice_, text);
  gtk_stack_set_visible_child(stack_, GTK_WIDGET(notice_));
  restart_source_ = g_timeout_add(
      static_cast<guint>(wait_us / 1000),
      [](gpointer data) -> gboolean {
        auto* self = static_cast<MainWindow*>(data);
        self->restart_source_ = 0;
        self->restart_document();
        return G_SOURCE_REMOVE;
      },
      this);
}

// A reload starts a new web process and keeps the place the user was at in the document.
void MainWindow::restart_document() {
  if (!window_) return;  // the view went with the window
  gtk_stack_set_visible_child(stack_, GTK_WIDGET(view_));
  webkit_web_view_reload(view_);
}

// Hidden in the tray for a while, the window asks WebKit to empty its memory cache (decoded
// images, style sheets, scripts' resources): WebKitGTK has no call to release memory on demand,
// and its pressure handler acts only near the limits, so the memory cache is what can be given
// back. Shown again, everything the page draws is still in its document; nothing is blank.
void MainWindow::follow_hiding() {
  g_signal_connect_swapped(window_, "hide", G_CALLBACK(+[](MainWindow* self) {
                             if (self->release_source_ == 0)
                               self->release_source_ = g_timeout_add_seconds(
                                   kReleaseAfterSeconds, &MainWindow::release_memory, self);
                           }),
                           this);
  g_signal_connect_swapped(window_, "show", G_CALLBACK(+[](MainWindow* self) {
                             if (self->release_source_ == 0) return;
                             g_source_remove(self->release_source_);
                             self->release_source_ = 0;
                           }),
                           this);
}

gboolean MainWindow::release_memory(gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  self->release_source_ = 0;
  WebKitWebsiteDataManager* manager =
      webkit_web_context_get_website_data_manager(self->context_.get());
  webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_MEMORY_CACHE, 0, nullptr, nullptr,
                                    nullptr);
  return G_SOURCE_REMOVE;
}

MainWindow::~MainWindow() {
  if (restart_source_) g_source_remove(restart_source_);
  if (release_source_) g_source_remove(release_source_);
  if (remember_source_) {
    g_source_remove(remember_source_);
    remember_now();
  }
  if (!window_) return;
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  gtk_widget_destroy(GTK_WIDGET(window_));
}

}  // namespace torvane::app

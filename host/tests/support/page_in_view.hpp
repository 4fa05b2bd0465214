// A web view on the private display of headless-session.sh, in a window that is not shown yet,
// with the bridge script injected and a bridge serving a command registry to documents of
// https://document.test.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "bridge/page_scripts.hpp"
#include "bridge/web_bridge.hpp"
#include "glib/gobject_ptr.hpp"

namespace torvane::testing {

class PageInView {
 public:
  static constexpr const char* kDocument = "https://document.test/index.html";

  // False without the session's display; a test then skips.
  static bool available() {
    return g_getenv("TORVANE_IN_SESSION") && gtk_init_check(nullptr, nullptr);
  }

  // `page` is pointed at the view: event channels written to it reach the document.
  PageInView(const bridge::CommandRegistry& registry, bridge::CapabilitySet granted,
             std::shared_ptr<bridge::PageTarget> page)
      : bridge_(registry, std::move(granted), "https://document.test", std::move(page)) {
    content_ = glib::GObjectPtr<WebKitUserContentManager>(webkit_user_content_manager_new());
    WebKitUserScript* script = webkit_user_script_new(
        std::string(page::bridge_script()).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_.get(), script);
    webkit_user_script_unref(script);
    // A widget starts with a floating reference; sinking it makes it ours.
    view_ = glib::GObjectPtr<WebKitWebView>(WEBKIT_WEB_VIEW(g_object_ref_sink(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content_.get(), nullptr))));
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_.get()));
    bridge_.attach(view_.get(), content_.get());
  }
  PageInView(const PageInView&) = delete;
  PageInView& operator=(const PageInView&) = delete;
  ~PageInView() { gtk_widget_destroy(window_); }

  GtkWidget* window() const { return window_; }

  void load(const char* base_uri = kDocument) {
    bool loaded = false;
    const gulong handler =
        g_signal_connect(view_.get(), "load-changed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                           if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                         }),
                         &loaded);
    webkit_web_view_load_html(view_.get(), "<body></body>", base_uri);
    while (!loaded) g_main_context_iteration(nullptr, TRUE);
    g_signal_handler_disconnect(view_.get(), handler);
  }

  // Runs an async function body in the page and returns its result as text.
  std::string run(const std::string& body) {
    std::optional<std::string> result;
    webkit_web_view_call_async_javascript_function(
        view_.get(), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        +[](GObject* view, GAsyncResult* res, gpointer out) {
          g_autoptr(GError) error = nullptr;
          g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(
              WEBKIT_WEB_VIEW(view), res, &error);
          g_autofree char* text = value ? jsc_value_to_string(value) : nullptr;
          *static_cast<std::optional<std::string>*>(out) =
              text ? text : std::string("error: ") + error->message;
        },
        &result);
    while (!result) g_main_context_iteration(nullptr, TRUE);
    return *result;
  }

  // Runs `body` until it returns `expected` (messages from the host arrive in their own turn)
  // or 10 s pass; returns the last result.
  std::string run_until(const std::string& body, const std::string& expected) {
    const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    std::string got = run(body);
    while (got != expected && g_get_monotonic_time() < deadline) {
      g_main_context_iteration(nullptr, FALSE);
      got = run(body);
    }
    return got;
  }

 private:
  bridge::WebBridge bridge_;
  glib::GObjectPtr<WebKitUserContentManager> content_;
  glib::GObjectPtr<WebKitWebView> view_;
  GtkWidget* window_ = nullptr;
};

}  // namespace torvane::testing

// The baseline for start-up, memory and idle cost: a bare GTK window with a WebKit view, the
// least a web-view program does. It loads one page through a custom scheme, as the host loads
// its document: the document's background, a script of the given weight in code, and a heading and
// a paragraph the script draws, so the first content frame comes after the same amount of script.
//   baseline_webview_bench [--script-kib=N] [--sandbox] [--cache-model=viewer|browser]
//                          [--acceleration=never|always|on-demand] [--memory-check-seconds=N]
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
  long script_kib = 0;
  bool sandbox = false;
  WebKitCacheModel cache_model = WEBKIT_CACHE_MODEL_WEB_BROWSER;
  WebKitHardwareAccelerationPolicy acceleration = WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND;
  double memory_check_seconds = 0;  // WebKit's own period (30 s) when 0
};

Options read_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--script-kib=")) options.script_kib = std::atol(arg.c_str() + 13);
    if (arg == "--sandbox") options.sandbox = true;
    if (arg == "--cache-model=viewer") options.cache_model = WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER;
    if (arg == "--acceleration=never")
      options.acceleration = WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
    if (arg == "--acceleration=always")
      options.acceleration = WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
    if (arg.starts_with("--memory-check-seconds="))
      options.memory_check_seconds = std::atof(arg.c_str() + 23);
  }
  return options;
}

// Code the engine has to parse, compile and run once, as a bundle's modules are at the start:
// small functions with an object each, every one of them called as the script runs. A string of
// the same size would only be scanned.
std::string weight_code(long script_kib) {
  const auto size = static_cast<std::size_t>(script_kib) * 1024;
  std::string code = "const parts = [];";
  for (long i = 0; code.size() < size; ++i) {
    const std::string n = std::to_string(i);
    code += "parts.push(function f" + n + "(a) { const o = { k: a, v: " + n + ", t: 'p" + n +
            "' }; return o.k + o.v + o.t.length; });";
  }
  return code + "let weight = 0; for (const part of parts) weight += part(1);";
}

std::string page(long script_kib) {
  return "<!doctype html><html><head><title>Torvane</title></head>"
         "<body style='margin:0;background:#0e141a;color:#e6edf3;font:16px sans-serif'>"
         "<script>" +
         weight_code(script_kib) +
         " addEventListener('DOMContentLoaded', () => {"
         " document.body.innerHTML = '<div style=\"padding:48px\"><h1>Connect a provider</h1>"
         "<p>' + 'Tokens stay in the keychain. '.repeat(40) + weight + '</p></div>'; });"
         "</script></body></html>";
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* text = static_cast<const std::string*>(data);
  g_autoptr(GInputStream) stream =
      g_memory_input_stream_new_from_data(text->data(), static_cast<gssize>(text->size()), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(text->size()), "text/html");
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = read_options(argc, argv);
  gtk_init(&argc, &argv);
  if (!g_file_test("/dev/dri", G_FILE_TEST_IS_DIR)) {
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);  // as the host does
  }
  const std::string html = page(options.script_kib);
  WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
  if (options.memory_check_seconds > 0) {
    webkit_memory_pressure_settings_set_poll_interval(memory, options.memory_check_seconds);
  }
  WebKitWebContext* context = WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", memory, nullptr));
  webkit_memory_pressure_settings_free(memory);
  webkit_web_context_set_sandbox_enabled(context, options.sandbox);
  webkit_web_context_set_cache_model(context, options.cache_model);
  webkit_web_context_register_uri_scheme(context, "bench", serve, const_cast<std::string*>(&html),
                                         nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Torvane");
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  webkit_settings_set_hardware_acceleration_policy(
      webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), options.acceleration);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bench://page/");
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(context);
  return 0;
}

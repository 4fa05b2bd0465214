// Cost of one call over the host bridge, as the document sees it: invoke() of a command that
// answers its arguments, from page script to resolved promise, against the floor of a bare
// WebKit script message whose handler replies with the message itself, measured in the same
// page in the same run.
// Uses the host's own window, asset scheme, bridge and page script. Needs an X display.
//   bridge_roundtrip_bench [calls]   → prints µs per call and the ratio to the baseline
#include <gtk/gtk.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../host/tests/support/brotli_text.hpp"
#include "app/app_config.hpp"
#include "app/main_window.hpp"
#include "bridge/page_scripts.hpp"
#include "bridge/web_bridge.hpp"

namespace {

using namespace torvane;

constexpr std::string_view kDocument =
    "<!doctype html><html><head><title>Torvane</title></head><body></body></html>";

// Paths take turns a block of calls at a time, so that a machine busy for a while slows them
// alike; each path's figure is the median of its blocks.
std::string measurement_script(int calls) {
  return R"js(
    const calls = )js" +
         std::to_string(calls) + R"js(;
    const block = 100;  // the page clock counts whole milliseconds
    const invoke = window.__TORVANE__.invoke;
    const bare = window.webkit.messageHandlers.bare;
    const hop = (cmd, args) => bare.postMessage({ cmd, args });
    const large = { payload: "x".repeat(64 * 1024) };
    const paths = {
      bridge_us: (i) => invoke("bench.echo", { i }),
      baseline_us: (i) => hop("bench.echo", { i }),
      bridge_64k_us: () => invoke("bench.echo", large),
      bridge_64k_answer_us: () => invoke("bench.large", {}),
      baseline_64k_us: () => hop("bench.echo", large),
    };
    const perCall = async (call) => {
      const start = performance.now();
      for (let i = 0; i < block; i++) await call(i);
      return ((performance.now() - start) / block) * 1000;
    };
    const median = (values) => values.sort((a, b) => a - b)[values.length >> 1];
    for (const call of Object.values(paths)) await perCall(call);  // warm-up
    const samples = Object.fromEntries(Object.keys(paths).map((name) => [name, []]));
    for (let done = 0; done < calls; done += block) {
      for (const [name, call] of Object.entries(paths)) samples[name].push(await perCall(call));
    }
    return JSON.stringify(
        Object.fromEntries(Object.entries(samples).map(([name, values]) => [name, median(values)])));
  )js";
}

struct Run {
  int calls;
  WebKitWebView* view;
  int status = 1;
};

void on_measured(GObject* view, GAsyncResult* result, gpointer data) {
  auto& run = *static_cast<Run*>(data);
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value) {
    std::fprintf(stderr, "bridge_roundtrip_bench: %s\n", error->message);
  } else {
    g_autofree char* text = jsc_value_to_string(value);
    auto json = bridge::Json::parse(text);
    const double bridge_us = json["bridge_us"], baseline_us = json["baseline_us"];
    const double large_us = json["bridge_64k_us"], large_baseline_us = json["baseline_64k_us"];
    std::printf("bridge round trip: %.1f us/call, bare script-message reply %.1f us, ratio %.2f\n",
                bridge_us, baseline_us, bridge_us / baseline_us);
    std::printf(
        "bridge round trip, 64 KiB: %.1f us/call, bare script-message reply %.1f us, ratio %.2f\n",
        large_us, large_baseline_us, large_us / large_baseline_us);
    std::printf("bridge call with a 64 KiB answer only: %.1f us/call\n",
                json["bridge_64k_answer_us"].get<double>());
    run.status = 0;
  }
  gtk_main_quit();
}

// The floor: a handler that answers each message with the message itself, nothing between.
gboolean on_bare_message(WebKitUserContentManager*, JSCValue* value,
                         WebKitScriptMessageReply* reply, gpointer) {
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto& run = *static_cast<Run*>(data);
  const std::string script = measurement_script(run.calls);
  webkit_web_view_call_async_javascript_function(view, script.c_str(), -1, nullptr, nullptr,
                                                 nullptr, nullptr, on_measured, &run);
}

}  // namespace

int main(int argc, char** argv) {
  const int calls = argc > 1 ? std::atoi(argv[1]) : 2000;
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "bridge_roundtrip_bench: no display\n");
    return 2;
  }
  auto built = app::build_config(
      {.user_data_dir = g_get_user_data_dir(), .user_cache_dir = g_get_user_cache_dir()});
  const app::AppConfig& config = built.value();

  const auto packed = testing_support::brotli_text(kDocument);
  const std::array<assets::EmbeddedAsset, 1> entries{{{"/index.html", packed, kDocument.size()}}};
  const assets::AssetTable table(entries);

  bridge::CommandRegistry registry;
  registry.add_command("bench.echo", [](const bridge::Json& args, bridge::Respond respond) {
    respond(bridge::success(args));
  });
  registry.add_command("bench.large", [](const bridge::Json&, bridge::Respond respond) {
    respond(bridge::success({{"payload", std::string(64 * 1024, 'x')}}));
  });
  bridge::WebBridge web_bridge(registry, config.capabilities, config.document_origin,
                               std::make_shared<bridge::PageTarget>());
  auto made = app::MainWindow::create(
      {config, table, {page::bridge_script()}, web_bridge, [](const std::string&) {}});
  auto& window = made.value();

  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(window->view());
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "bare", nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::bare", G_CALLBACK(on_bare_message),
                   nullptr);

  Run run{calls, window->view()};
  g_signal_connect(window->view(), "load-changed", G_CALLBACK(on_load_changed), &run);
  gtk_main();
  return run.status;
}

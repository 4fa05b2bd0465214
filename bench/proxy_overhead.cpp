// What the HTTP proxy adds to a request: the same loopback server is asked the same thing
// directly through libsoup and through http.fetch as the bridge calls it (arguments in, answer
// out as the JavaScript value the bridge hands to the page), alternating in rounds so that both
// see the same machine state.
//   proxy_overhead_bench [requests-per-round] [rounds]
#include <libsoup/soup.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "bridge/js_value.hpp"
#include "services/http_proxy.hpp"

namespace {

using torvane::bridge::Json;

struct Loop {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  ~Loop() { g_main_loop_unref(loop); }
  void run() { g_main_loop_run(loop); }
  void quit() { g_main_loop_quit(loop); }
};

void answer(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer body) {
  const auto* text = static_cast<const std::string*>(body);
  soup_server_message_set_status(message, 200, nullptr);
  soup_server_message_set_response(message, "application/json", SOUP_MEMORY_STATIC, text->data(),
                                   text->size());
}

// Microseconds for one direct request.
double time_direct(SoupSession* session, const std::string& url) {
  Loop loop;
  g_autoptr(SoupMessage) message = soup_message_new("GET", url.c_str());
  gint64 start = g_get_monotonic_time();
  soup_session_send_and_read_async(
      session, message, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        g_autoptr(GBytes) body =
            soup_session_send_and_read_finish(SOUP_SESSION(source), result, nullptr);
        if (!body) std::abort();
        static_cast<Loop*>(data)->quit();
      },
      &loop);
  loop.run();
  return static_cast<double>(g_get_monotonic_time() - start);
}

// How an answer becomes the page's value.
enum class Conversion {
  kDirect,    // what the bridge does: the value built directly, the body from its bytes
  kJsonText,  // the answer written as JSON text and parsed again, for comparison
};

JSCValue* page_value(JSCContext* context, const torvane::bridge::Answer& answer,
                     Conversion conversion) {
  if (conversion == Conversion::kDirect)
    return torvane::bridge::js_value_from_answer(context, answer);
  const std::string text = answer.as_json().dump(-1, ' ', false, Json::error_handler_t::replace);
  return jsc_value_new_from_json(context, text.c_str());
}

// Microseconds for one request through the proxy, answer made into the page's value.
double time_proxy(const torvane::bridge::CommandRegistry& registry, JSCContext* context,
                  Conversion conversion, const std::string& url, int id) {
  static const torvane::bridge::CapabilitySet granted = {"http.fetch"};
  Loop loop;
  gint64 start = g_get_monotonic_time();
  Json args = {{"id", id},
               {"method", "GET"},
               {"url", url},
               {"headers", Json::array({Json::array({"Authorization", "Bearer token"})})},
               {"body", nullptr}};
  registry.dispatch(granted, "http.fetch", args, [&](torvane::bridge::Reply outcome) {
    if (!outcome.ok()) std::abort();
    g_autoptr(JSCValue) value = page_value(context, outcome.value(), conversion);
    if (!jsc_value_is_object(value)) std::abort();
    loop.quit();
  });
  loop.run();
  return static_cast<double>(g_get_monotonic_time() - start);
}

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

struct Sample {
  double direct_us;
  double proxy_us;
  double text_us;
};

Sample measure(SoupSession* direct, const torvane::bridge::CommandRegistry& registry,
               JSCContext* context, const std::string& url, int per_round, int rounds, int& id) {
  auto proxied = [&](Conversion conversion) {
    return time_proxy(registry, context, conversion, url, ++id);
  };
  for (int i = 0; i < 20; ++i) {  // warm connections and caches on all paths
    time_direct(direct, url);
    proxied(Conversion::kDirect);
    proxied(Conversion::kJsonText);
  }
  std::vector<double> direct_us, proxy_us, text_us;
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < per_round; ++i) direct_us.push_back(time_direct(direct, url));
    for (int i = 0; i < per_round; ++i) proxy_us.push_back(proxied(Conversion::kDirect));
    for (int i = 0; i < per_round; ++i) text_us.push_back(proxied(Conversion::kJsonText));
  }
  return {median(direct_us), median(proxy_us), median(text_us)};
}

}  // namespace

int main(int argc, char** argv) {
  int per_round = argc > 1 ? std::atoi(argv[1]) : 100;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

  std::string body;
  g_autoptr(SoupServer) server = soup_server_new(nullptr, nullptr);
  soup_server_add_handler(server, nullptr, answer, &body, nullptr);
  if (!soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr)) return 1;
  GSList* uris = soup_server_get_uris(server);
  std::string origin =
      "http://127.0.0.1:" + std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data)));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  std::string url = origin + "/v6/deployments";

  g_autoptr(SoupSession) direct = soup_session_new();
  torvane::services::HttpProxy proxy({{origin}, "torvane://localhost", nullptr});
  torvane::bridge::CommandRegistry registry;
  proxy.register_operations(registry);
  g_autoptr(JSCContext) context = jsc_context_new();

  std::printf("proxy overhead, loopback HTTP, median of %d requests per path and size\n",
              per_round * rounds);
  std::printf("  %10s %12s %14s %8s %16s %8s\n", "body", "direct us", "http.fetch us", "ratio",
              "via JSON text us", "ratio");
  int id = 0;
  for (size_t size : {1024u, 16u * 1024u, 256u * 1024u}) {
    body = "{\"items\":\"" + std::string(size - 12, 'x') + "\"}";
    Sample sample = measure(direct, registry, context, url, per_round, rounds, id);
    std::printf("  %8zu B %12.1f %14.1f %8.2f %16.1f %8.2f\n", body.size(), sample.direct_us,
                sample.proxy_us, sample.proxy_us / sample.direct_us, sample.text_us,
                sample.text_us / sample.direct_us);
  }
  return 0;
}

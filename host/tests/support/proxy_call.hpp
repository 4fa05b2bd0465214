// Calls the HTTP proxy's operations the way the page does: through the bridge's dispatch, with
// the main loop running until the answer comes.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bridge/command_registry.hpp"

namespace torvane::testing {

inline const bridge::CapabilitySet kProxyGranted = {"http.fetch", "http.cancel", "http.probe",
                                                    "net.tcp_check", "net.dns_check"};

// The answer as the page receives it; when none comes within `limit`, a failure that says so.
// A call answered twice fails the test, even when the second answer comes after this returns.
inline bridge::Reply call_proxy(const bridge::CommandRegistry& registry, std::string_view name,
                                const bridge::Json& args,
                                std::chrono::seconds limit = std::chrono::seconds(20)) {
  struct Pending {
    std::string name;
    std::optional<bridge::Reply> outcome;
    GMainLoop* loop = nullptr;  // only while the call waits
  };
  auto pending = std::make_shared<Pending>();
  pending->name = name;
  g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);
  registry.dispatch(kProxyGranted, name, args, [pending](bridge::Reply answer) {
    if (pending->outcome) {
      ADD_FAILURE() << pending->name << " was answered twice";
      return;
    }
    pending->outcome = answer.ok() ? bridge::success(answer.value().as_json()) : std::move(answer);
    if (pending->loop) g_main_loop_quit(pending->loop);
  });
  if (!pending->outcome) {
    pending->loop = loop;
    guint guard = g_timeout_add_seconds(
        static_cast<guint>(limit.count()),
        [](gpointer waiting) {
          g_main_loop_quit(static_cast<GMainLoop*>(waiting));
          return G_SOURCE_REMOVE;
        },
        loop);
    g_main_loop_run(loop);
    pending->loop = nullptr;
    if (pending->outcome) g_source_remove(guard);
  }
  if (pending->outcome) return *pending->outcome;
  return bridge::failure("test: no answer within " + std::to_string(limit.count()) + " s");
}

// Runs the main loop until `done` holds, or `limit` passes; true when it holds. For what the
// proxy does after a call has its answer (a connection it closes, a request a peer sees).
inline bool run_until(const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(10)) {
  const gint64 deadline = g_get_monotonic_time() + limit.count() * G_USEC_PER_SEC;
  while (!done() && g_get_monotonic_time() < deadline) {
    // Wakes at least every 10 ms: a peer on another thread changes nothing the loop sees.
    guint tick = g_timeout_add(
        10, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    if (GSource* pending = g_main_context_find_source_by_id(nullptr, tick))
      g_source_destroy(pending);
  }
  return done();
}

}  // namespace torvane::testing

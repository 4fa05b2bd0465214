// A desktop notification server for tests: org.freedesktop.Notifications on the private
// session bus of headless-session.sh, on a bus connection of its own as another process would
// have, recording what it was asked to show and sending clicks and closings.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace torvane::testing {

inline constexpr const char* kServerXml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
  </interface>
</node>)";

struct Shown {
  std::string app_name, summary, body;
  std::vector<std::string> actions;
};

// Opens a connection of its own to the session bus, as another process would.
inline GDBusConnection* own_connection() {
  g_autofree char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!address) return nullptr;
  return g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
}

// The desktop's notification server, on a bus connection of its own; ids count from 7.
class NotificationServer {
 public:
  NotificationServer() : bus_(own_connection()) {
    g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(kServerXml, nullptr);
    static const GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
    id_ = g_dbus_connection_register_object(bus_, "/org/freedesktop/Notifications",
                                            node->interfaces[0], &vtable, this, nullptr, nullptr);
    owner_ = g_bus_own_name_on_connection(
        bus_, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
        +[](GDBusConnection*, const char*, gpointer self) {
          static_cast<NotificationServer*>(self)->owned_ = true;
        },
        nullptr, this, nullptr);
    const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (!owned_ && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
  }
  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;
  ~NotificationServer() {
    g_bus_unown_name(owner_);
    g_dbus_connection_unregister_object(bus_, id_);
    g_object_unref(bus_);
  }

  // A click on notification `id` ("default" is a click on its body).
  void click(guint32 id, const char* action = "default") {
    emit("ActionInvoked", g_variant_new("(us)", id, action));
  }
  void close(guint32 id) { emit("NotificationClosed", g_variant_new("(uu)", id, 2u)); }

  // Whether the name was ours within the constructor's wait (another server may hold it).
  bool owns_name() const { return owned_; }

  std::optional<Shown> shown;
  guint32 last_id = 6;
  // Told of each notification as it is shown, with the id the caller gets back.
  std::function<void(guint32 id, const Shown&)> on_notify;

 private:
  void emit(const char* member, GVariant* parameters) {
    g_dbus_connection_emit_signal(bus_, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", member, parameters, nullptr);
  }
  static void on_call(GDBusConnection*, const char*, const char*, const char*, const char*,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto& self = *static_cast<NotificationServer*>(data);
    const char *app, *icon, *summary, *body;
    guint32 replaces;
    g_autofree const char** actions = nullptr;
    g_variant_get(parameters, "(&su&s&s&s^a&sa{sv}i)", &app, &replaces, &icon, &summary, &body,
                  &actions, nullptr, nullptr);
    self.shown = Shown{app, summary, body, {}};
    for (const char** action = actions; action && *action; ++action)
      self.shown->actions.emplace_back(*action);
    const guint32 id = ++self.last_id;
    if (self.on_notify) self.on_notify(id, *self.shown);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  }
  GDBusConnection* bus_;
  guint id_ = 0;
  guint owner_ = 0;
  bool owned_ = false;
};

}  // namespace torvane::testing

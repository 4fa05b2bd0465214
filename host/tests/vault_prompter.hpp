// The desktop's unlock prompt, played by the test: owns the system prompter's name on the private
// session bus, so the keyring asks it (and not a real dialog) whenever an unlock is needed. It
// shows each prompt, then either cancels it at once or leaves it open, unanswered. Serves on the
// default main context, which the vault driver spins while it waits for answers.
#pragma once

#include <gio/gio.h>

#include <string>

namespace torvane::vault::testing {

class FakePrompter {
 public:
  enum class Answer { cancel, leave_open };

  explicit FakePrompter(Answer answer) : answer_(answer) {
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    g_autoptr(GDBusNodeInfo) info = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    static const GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
    object_ = g_dbus_connection_register_object(bus_, kPath, info->interfaces[0], &vtable, this,
                                                nullptr, nullptr);
    g_autoptr(GVariant) owned = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", kName, 4u /* do not queue */), nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    guint32 reply = 0;
    if (owned) g_variant_get(owned, "(u)", &reply);
    owns_name_ = reply == 1;
  }

  ~FakePrompter() {
    g_autoptr(GVariant) released = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "ReleaseName", g_variant_new("(s)", kName), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        nullptr);
    g_dbus_connection_unregister_object(bus_, object_);
    g_object_unref(bus_);
  }

  FakePrompter(const FakePrompter&) = delete;
  FakePrompter& operator=(const FakePrompter&) = delete;

  bool owns_name() const { return owns_name_; }
  // How many prompts were begun, and whether one is still open.
  int prompts() const { return prompts_; }
  bool prompting() const { return prompting_; }
  // The user, back at the desk, presses Cancel on the prompt left open.
  void cancel_open_prompt() {
    if (prompting_) reply(caller_.c_str(), callback_.c_str(), "no");
  }

 private:
  static constexpr const char* kName = "org.gnome.keyring.SystemPrompter";
  static constexpr const char* kPath = "/org/gnome/keyring/Prompter";
  static constexpr const char* kInterface =
      "<node><interface name='org.gnome.keyring.internal.Prompter'>"
      "<method name='BeginPrompting'><arg type='o' name='callback' direction='in'/></method>"
      "<method name='PerformPrompt'><arg type='o' name='callback' direction='in'/>"
      "<arg type='s' name='type' direction='in'/>"
      "<arg type='a{sv}' name='properties' direction='in'/>"
      "<arg type='s' name='exchange' direction='in'/></method>"
      "<method name='StopPrompting'><arg type='o' name='callback' direction='in'/></method>"
      "</interface></node>";

  // The caller learns the prompter's answers through its callback object.
  void reply(const char* sender, const char* callback, const char* answer) {
    g_dbus_connection_call(
        bus_, sender, callback, "org.gnome.keyring.internal.Prompter.Callback", "PromptReady",
        g_variant_new("(s@a{sv}s)", answer, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0),
                      ""),
        nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }

  static void on_call(GDBusConnection*, const char* sender, const char*, const char*,
                      const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                      gpointer data) {
    auto& self = *static_cast<FakePrompter*>(data);
    const char* callback = nullptr;
    g_variant_get_child(parameters, 0, "&o", &callback);
    const std::string name = method;
    const std::string caller = sender;
    const std::string path = callback;
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (name == "BeginPrompting") {
      ++self.prompts_;
      self.prompting_ = true;
      // Ready: what a prompter says once its dialog is up.
      self.reply(caller.c_str(), path.c_str(), "");
    } else if (name == "PerformPrompt") {
      self.caller_ = caller;
      self.callback_ = path;
      if (self.answer_ == Answer::cancel) self.reply(caller.c_str(), path.c_str(), "no");
    } else if (name == "StopPrompting") {
      self.prompting_ = false;
    }
  }

  Answer answer_;
  GDBusConnection* bus_ = nullptr;
  guint object_ = 0;
  bool owns_name_ = false;
  int prompts_ = 0;
  bool prompting_ = false;
  std::string caller_;    // who asked the open prompt
  std::string callback_;  // and where it hears the answer
};

}  // namespace torvane::vault::testing

// The tray's state as the document tells it: the decoder's limits, the menu's rows, and the whole
// round over D-Bus on the private session bus of headless-session.sh: icon, status, tooltip and
// menu read back by a client as a tray host reads them, signals only for what changed, and the
// menu's picks reaching the document's channel.
#include "tray/tray_state.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/page_in_view.hpp"
#include "tray/tray_item.hpp"
#include "tray/tray_service.hpp"

namespace torvane::tray {
namespace {

using bridge::Json;

Json valid_state() {
  return {{"state", "down"},
          {"tooltip", "2 caídos: api, checkout"},
          {"alerts",
           {{{"id", "n1"}, {"title", "api está caído"}, {"view", "topology"}},
            {{"id", "p1"}, {"title", "Vercel no responde"}, {"view", "vercel"}}}},
          {"muted", false}};
}

TEST(TrayStateDecoding, TakesTheDocumentsStateWithinItsLimits) {
  auto decoded = decode_tray_state(valid_state());
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded.value().health, TrayHealth::down);
  EXPECT_EQ(decoded.value().alerts[1], (TrayAlert{"p1", "Vercel no responde", "vercel"}));

  // Limits count characters: 200 two-byte letters are a tooltip within bounds.
  std::string letters;
  for (int i = 0; i < 200; ++i) letters += "é";
  Json at_limit = valid_state();
  at_limit["tooltip"] = letters;
  EXPECT_TRUE(decode_tray_state(at_limit));

  const std::string prefix = "invalid args ";
  struct Case {
    const char* what;
    Json::json_pointer at;
    Json value;
    std::string error;
  };
  const Json six = Json::array({valid_state()["alerts"][0], valid_state()["alerts"][0],
                                valid_state()["alerts"][0], valid_state()["alerts"][0],
                                valid_state()["alerts"][0], valid_state()["alerts"][0]});
  const std::vector<Case> cases{
      {"unknown state", "/state"_json_pointer, "broken",
       "`state` for command `tray.set_state`: expected one of ok, degraded, down, attention, "
       "offline"},
      {"state of a wrong type", "/state"_json_pointer, 3,
       "`state` for command `tray.set_state`: expected one of"},
      {"long tooltip", "/tooltip"_json_pointer, letters + "é",
       "`tooltip` for command `tray.set_state`: longer than 200 characters"},
      {"six alerts", "/alerts"_json_pointer, six,
       "`alerts` for command `tray.set_state`: more than 5 alerts"},
      {"alerts not a list", "/alerts"_json_pointer, "x",
       "`alerts` for command `tray.set_state`: expected a list of alerts"},
      {"long title", "/alerts/0/title"_json_pointer, std::string(81, 'a'),
       "`alerts[0].title` for command `tray.set_state`: longer than 80 characters"},
      {"empty title", "/alerts/1/title"_json_pointer, "",
       "`alerts[1].title` for command `tray.set_state`: empty"},
      {"alert without view", "/alerts/0/view"_json_pointer, nullptr,
       "`alerts[0].view` for command `tray.set_state`: command tray.set_state missing"},
      {"alert with another field", "/alerts/0/href"_json_pointer, "x",
       "`alerts[0]` for command `tray.set_state`: unknown field `href`"},
      {"muted of a wrong type", "/muted"_json_pointer, "yes",
       "`muted` for command `tray.set_state`: expected true or false"},
      {"muted missing", "/muted"_json_pointer, nullptr,
       "`muted` for command `tray.set_state`: command tray.set_state missing required key muted"},
  };
  for (const Case& c : cases) {
    Json args = valid_state();
    args[c.at] = c.value;
    auto decoded = decode_tray_state(args);
    ASSERT_FALSE(decoded) << c.what;
    EXPECT_TRUE(decoded.error().starts_with(prefix + c.error)) << c.what << ": " << decoded.error();
  }
}

std::vector<std::string> labels(const std::vector<MenuEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& entry : entries) out.push_back(entry.label.empty() ? "—" : entry.label);
  return out;
}

TEST(TrayMenuRows, AlertsThenChecksThenTheWindow) {
  TrayState state;
  EXPECT_EQ(labels(menu_entries(state)),
            (std::vector<std::string>{"Comprobar ahora", "Silenciar alertas 1 h", "—",
                                      "Abrir Torvane", "Salir de Torvane"}));
  state.alerts = {{"a", "api_gw está caído", "topology"}, {"b", "Vercel no responde", "vercel"}};
  state.muted = true;
  EXPECT_EQ(
      labels(menu_entries(state)),
      (std::vector<std::string>{"api__gw está caído", "Vercel no responde", "—", "Comprobar ahora",
                                "Reactivar alertas", "—", "Abrir Torvane", "Salir de Torvane"}));

  using Kind = TrayAction::Kind;
  const std::map<std::string, std::optional<TrayAction>> actions{
      {"alert:1", TrayAction{Kind::open, "vercel"}},
      {"alert:2", std::nullopt},
      {"alert:1x", std::nullopt},
      {"alert:", std::nullopt},
      {"check-now", TrayAction{Kind::check_now, {}}},
      {"unmute", TrayAction{Kind::unmute, {}}},
      {"show", std::nullopt},
  };
  for (const auto& [key, action] : actions) EXPECT_EQ(action_of(key, state), action) << key;
}

// A tray host's side: its own connection, reading the item's properties and menu and counting
// the signals the item sends.
class TrayHost {
 public:
  explicit TrayHost(std::string item) : item_(std::move(item)) {
    g_autofree char* address =
        g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    bus_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    subscription_ = g_dbus_connection_signal_subscribe(
        bus_, item_.c_str(), nullptr, nullptr, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const char*, const char*, const char*, const char* signal, GVariant*,
            gpointer self) { ++static_cast<TrayHost*>(self)->signals[signal]; },
        this, nullptr);
  }
  ~TrayHost() {
    g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    g_dbus_connection_close_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
  }

  // The item's answer; the signals it sent before it are counted by then.
  GVariant* call(const char* path, const char* interface, const char* method, GVariant* args) {
    GVariant* reply = nullptr;
    bool done = false;
    struct Wait {
      GVariant** reply;
      bool* done;
    } wait{&reply, &done};
    g_dbus_connection_call(
        bus_, item_.c_str(), path, interface, method, args, nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr,
        +[](GObject* bus, GAsyncResult* result, gpointer data) {
          auto& wait = *static_cast<Wait*>(data);
          *wait.reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
          *wait.done = true;
        },
        &wait);
    while (!done) g_main_context_iteration(nullptr, TRUE);
    return reply;
  }

  std::string property(const char* name) {
    // Idle work of the item's side (the menu's layout update) goes out first.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_autoptr(GVariant) reply =
        call("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
             g_variant_new("(ss)", "org.kde.StatusNotifierItem", name));
    g_autoptr(GVariant) value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_autofree char* text = g_variant_print(value, FALSE);
    return text;
  }

  // The menu's rows as labels, with their dbusmenu ids.
  std::vector<std::pair<int, std::string>> menu() {
    g_autoptr(GVariant) reply = call("/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                                     g_variant_new("(ii@as)", 0, -1, g_variant_new_strv({}, 0)));
    g_autoptr(GVariant) layout = g_variant_get_child_value(reply, 1);
    g_autoptr(GVariant) children = g_variant_get_child_value(layout, 2);
    std::vector<std::pair<int, std::string>> rows;
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
      g_autoptr(GVariant) boxed = g_variant_get_child_value(children, i);
      g_autoptr(GVariant) child = g_variant_get_variant(boxed);
      gint32 id = 0;
      g_autoptr(GVariant) props = nullptr;
      g_variant_get_child(child, 0, "i", &id);
      props = g_variant_get_child_value(child, 1);
      const char* label = nullptr;
      if (!g_variant_lookup(props, "label", "&s", &label)) label = "—";
      rows.emplace_back(id, label);
    }
    return rows;
  }

  void click(const std::string& label) {
    for (const auto& [id, row] : menu()) {
      if (row != label) continue;
      g_autoptr(GVariant) reply =
          call("/MenuBar", "com.canonical.dbusmenu", "Event",
               g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
      return;
    }
    ADD_FAILURE() << "no row " << label;
  }

  std::map<std::string, int> signals;

 private:
  std::string item_;
  GDBusConnection* bus_ = nullptr;
  guint subscription_ = 0;
};

std::vector<std::string> row_labels(TrayHost& host) {
  std::vector<std::string> out;
  for (const auto& [id, label] : host.menu()) out.push_back(label);
  return out;
}

TEST(TrayOverDBus, ShowsTheStateAndHandsThePicksToTheDocument) {
  if (!testing::PageInView::available()) GTEST_SKIP() << "needs headless-session.sh";
  bridge::CommandRegistry registry;
  auto page = std::make_shared<bridge::PageTarget>();
  TrayService service(page);
  service.register_operations(registry);
  testing::PageInView view(registry, {"tray.set_state", "tray.watch"}, page);
  view.load();

  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto made = TrayItem::create(
      bus, GTK_WINDOW(window), [](int) {}, [&](const TrayAction& action) { service.tell(action); });
  ASSERT_TRUE(made.ok()) << made.error();
  TrayItem& tray = *made.value();
  service.show_with([&](const TrayState& state) { tray.show(state); });
  TrayHost host(g_dbus_connection_get_unique_name(bus));

  // Before the document tells anything: the application icon and the words of old.
  EXPECT_EQ(host.property("IconName"), "''");
  EXPECT_EQ(host.property("Status"), "'Active'");
  EXPECT_NE(host.property("ToolTip").find("'Torvane — monitoring activo'"), std::string::npos);

  view.run(R"(window.picks = [];
    const channel = new window.__TORVANE__.Channel((m) => window.picks.push(m));
    await window.__TORVANE__.invoke("tray.watch", { channel });)");
  const auto tell = [&](const Json& state) {
    return view.run("return JSON.stringify(await window.__TORVANE__.invoke('tray.set_state', " +
                    state.dump() + "));");
  };

  struct Step {
    const char* what;
    Json state;
    const char* icon;
    const char* status;
    std::map<std::string, int> signals;  // sent by this step
  };
  Json down = valid_state();
  Json reworded = down;
  reworded["tooltip"] = "1 caído: api";
  Json quiet = {
      {"state", "ok"}, {"tooltip", "Todo en orden"}, {"alerts", Json::array()}, {"muted", true}};
  const std::vector<Step> steps{
      {"down",
       down,
       "'torvane-down'",
       "'NeedsAttention'",
       {{"NewIcon", 1},
        {"NewAttentionIcon", 1},
        {"NewStatus", 1},
        {"NewToolTip", 1},
        {"LayoutUpdated", 1}}},
      {"the same again", down, "'torvane-down'", "'NeedsAttention'", {}},
      {"other words only", reworded, "'torvane-down'", "'NeedsAttention'", {{"NewToolTip", 1}}},
      {"all well, muted",
       quiet,
       "'torvane-ok'",
       "'Active'",
       {{"NewIcon", 1},
        {"NewAttentionIcon", 1},
        {"NewStatus", 1},
        {"NewToolTip", 1},
        {"LayoutUpdated", 1}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    host.signals.clear();
    EXPECT_EQ(tell(step.state), "null");
    EXPECT_EQ(host.property("IconName"), step.icon);
    EXPECT_EQ(host.property("Status"), step.status);
    EXPECT_NE(host.property("ToolTip").find("'" + step.state["tooltip"].get<std::string>() + "'"),
              std::string::npos);
    std::map<std::string, int> seen = host.signals;
    std::erase_if(seen, [](const auto& item) { return item.first == "ItemsPropertiesUpdated"; });
    EXPECT_EQ(seen, step.signals);
  }
  EXPECT_EQ(row_labels(host), (std::vector<std::string>{"Comprobar ahora", "Reactivar alertas", "—",
                                                        "Abrir Torvane", "Salir de Torvane"}));

  EXPECT_EQ(tell(down), "null");
  EXPECT_EQ(row_labels(host), (std::vector<std::string>{"api está caído", "Vercel no responde", "—",
                                                        "Comprobar ahora", "Silenciar alertas 1 h",
                                                        "—", "Abrir Torvane", "Salir de Torvane"}));
  host.click("Comprobar ahora");
  host.click("Silenciar alertas 1 h");
  host.click("Vercel no responde");
  const std::string picks =
      R"([{"action":"check-now"},{"action":"mute"},{"action":"open","view":"vercel"}])";
  EXPECT_EQ(view.run_until("return JSON.stringify(picks)", picks), picks);
  EXPECT_TRUE(gtk_widget_get_visible(window)) << "an alert's view opens in the shown window";
  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace torvane::tray

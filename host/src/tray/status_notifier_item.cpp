#include "tray/status_notifier_item.hpp"

#include <unistd.h>

#include <atomic>
#include <memory>
#include <optional>

namespace torvane::tray {
namespace {

constexpr const char* kInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// Property and method names here must stay in step with property() and request_named(); GDBus uses
// this description to check incoming calls and property types.
constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* interface_info() {
  // Parsed once and kept for the life of the process, because the interface returned below is
  // owned by the node.
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return g_dbus_node_info_lookup_interface(node, kInterface);
}

GVariant* pixmaps_variant(const std::vector<IconPixmap>& pixmaps) {
  GVariantBuilder builder;
  // The explicit type lets an empty list still produce a valid empty a(iiay), which the overlay,
  // attention and tooltip pixmaps rely on.
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  for (const IconPixmap& pixmap : pixmaps) {
    // Copies the bytes, so the variant does not depend on the pixmap's lifetime. The new reference
    // is floating and is taken over by the builder through "@ay".
    GVariant* bytes =
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixmap.argb.data(), pixmap.argb.size(), 1);
    g_variant_builder_add(&builder, "(ii@ay)", pixmap.width, pixmap.height, bytes);
  }
  return g_variant_builder_end(&builder);
}

std::string next_bus_name() {
  static std::atomic<int> counter = 0;
  // The counter keeps names distinct within one process: in process 4242 the first item ends in
  // "-4242-1" and the second in "-4242-2".
  return std::string(kInterface) + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

std::optional<TrayRequest> request_named(std::string_view method) {
  if (method == "Activate") return TrayRequest::activate;
  if (method == "SecondaryActivate") return TrayRequest::secondary_activate;
  if (method == "ContextMenu") return TrayRequest::context_menu;
  if (method == "Scroll") return TrayRequest::scroll;
  return std::nullopt;
}

}  // namespace

// Holds its own reference to the bus, released in the destructor. Nothing is exported yet;
// create() does that.
StatusNotifierItem::StatusNotifierItem(GDBusConnection* bus, TrayLook look, OnRequest on_request)
    : bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
      look_(std::move(look)),
      on_request_(std::move(on_request)),
      bus_name_(next_bus_name()),
      cancellable_(g_cancellable_new()),
      link_(std::make_shared<Link>(Link{this})) {}

// Allocates a separate shared_ptr on the heap for each callback registration, since C user data
// can hold only a plain pointer. Each result must be passed to drop_link_ref exactly once.
gpointer StatusNotifierItem::new_link_ref() const { return new LinkRef(link_); }

void StatusNotifierItem::drop_link_ref(gpointer ref) { delete static_cast<LinkRef*>(ref); }

// Null once the item is destroyed, so callbacks must test the result before using it. The
// reference itself stays valid until dropped.
StatusNotifierItem* StatusNotifierItem::item_of(gpointer ref) {
  return (*static_cast<LinkRef*>(ref))->item;
}

glib::Result<std::unique_ptr<StatusNotifierItem>> StatusNotifierItem::create(GDBusConnection* bus,
                                                                             TrayLook look,
                                                                             OnRequest on_request) {
  auto item = std::make_unique<StatusNotifierItem>(bus, std::move(look), std::move(on_request));
  static const GDBusInterfaceVTable vtable{on_method_call, on_get_property, nullptr, {}};
  g_autoptr(GError) error = nullptr;
  item->registration_id_ = g_dbus_connection_register_object(
      bus, kObjectPath, interface_info(), &vtable, item->new_link_ref(), drop_link_ref, &error);
  if (item->registration_id_ == 0) {
    return glib::Fail{std::string("the tray icon cannot be exported: ") + error->message};
  }
  item->name_owner_id_ =
      g_bus_own_name_on_connection(bus, item->bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                   on_name_acquired, nullptr, item->new_link_ref(), drop_link_ref);
  return item;
}

StatusNotifierItem::~StatusNotifierItem() {
  // Cleared before anything is torn down, so a callback that runs from here on finds no item.
  link_->item = nullptr;
  // Calls in flight then finish with an error, but their callbacks still run and free their
  // references.
  g_cancellable_cancel(cancellable_);
  // Each id is zero if its step was never reached, for example when the bus name was not acquired.
  // The bus is released last because these calls use it.
  if (host_signal_id_ != 0) g_dbus_connection_signal_unsubscribe(bus_, host_signal_id_);
  if (watcher_watch_id_ != 0) g_bus_unwatch_name(watcher_watch_id_);
  if (name_owner_id_ != 0) g_bus_unown_name(name_owner_id_);
  if (registration_id_ != 0) g_dbus_connection_unregister_object(bus_, registration_id_);
  g_object_unref(cancellable_);
  g_object_unref(bus_);
}

void StatusNotifierItem::on_method_call(GDBusConnection*, const char*, const char*, const char*,
                                        const char* method, GVariant*,
                                        GDBusMethodInvocation* invocation, gpointer self) {
  // Answer first: the host must not wait on whatever the window does next.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  auto* item = item_of(self);
  auto request = request_named(method);
  if (item == nullptr || !request) return;
  try {
    item->on_request_(*request);
  } catch (...) {
    // A failed show or hide is ignored; nothing may unwind into GDBus.
  }
}

GVariant* StatusNotifierItem::on_get_property(GDBusConnection*, const char*, const char*,
                                              const char*, const char* property, GError**,
                                              gpointer self) {
  auto* item = item_of(self);
  try {
    return item ? item->property(property) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

GVariant* StatusNotifierItem::property(std::string_view name) const {
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(look_.id.c_str());
  if (name == "Title") return g_variant_new_string(look_.title.c_str());
  if (name == "Status") return g_variant_new_string(look_.status.c_str());
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconPixmap") return pixmaps_variant(look_.icon);
  if (name == "AttentionIconPixmap") return pixmaps_variant(look_.icon);
  if (name == "OverlayIconPixmap") return pixmaps_variant({});
  // Hosts that swap in the attention icon while the status asks for attention show the same.
  if (name == "IconName" || name == "AttentionIconName")
    return g_variant_new_string(look_.icon_name.c_str());
  if (name == "ToolTip") {
    return g_variant_new("(s@a(iiay)ss)", "", pixmaps_variant({}), look_.tooltip.c_str(), "");
  }
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (name == "Menu") return g_variant_new_object_path(look_.menu_path.c_str());
  // IconThemePath, OverlayIconName, AttentionMovieName: the themed icons are in hicolor.
  return g_variant_new_string("");
}

void StatusNotifierItem::show(const TrayFace& face) {
  if (face.icon_name != look_.icon_name) {
    look_.icon_name = face.icon_name;
    emit("NewIcon", nullptr);
    emit("NewAttentionIcon", nullptr);
  }
  if (face.status != look_.status) {
    look_.status = face.status;
    emit("NewStatus", g_variant_new("(s)", look_.status.c_str()));
  }
  if (face.tooltip != look_.tooltip) {
    look_.tooltip = face.tooltip;
    emit("NewToolTip", nullptr);
  }
}

void StatusNotifierItem::emit(const char* signal, GVariant* parameters) const {
  g_dbus_connection_emit_signal(bus_, nullptr, kObjectPath, kInterface, signal, parameters,
                                nullptr);
}

// Watching starts once the name is ours, so the watcher always finds the name it is given.
void StatusNotifierItem::on_name_acquired(GDBusConnection* bus, const char*, gpointer self) {
  auto* item = item_of(self);
  // A nonzero id means the watch is already running; acquiring the name again must not add a
  // second watch and subscription.
  if (item == nullptr || item->watcher_watch_id_ != 0) return;
  // The watch and the signal subscription below each get their own reference, because each one's
  // destroy notify frees what it was given.
  item->watcher_watch_id_ = g_bus_watch_name_on_connection(
      bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, on_watcher_appeared, on_watcher_vanished,
      item->new_link_ref(), drop_link_ref);
  // Hosts come and go while the watcher stays: either signal means "ask again".
  item->host_signal_id_ = g_dbus_connection_signal_subscribe(
      bus, nullptr, kWatcherName, nullptr, kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      on_watcher_signal, item->new_link_ref(), drop_link_ref);
}

// Runs for the watcher present at start and again for every watcher that appears later (a
// panel restart, a tray extension enabled after login).
void StatusNotifierItem::on_watcher_appeared(GDBusConnection* bus, const char*, const char* owner,
                                             gpointer self) {
  auto* item = item_of(self);
  if (item == nullptr) return;
  // Addressed to the owner's unique name, so the call reaches this watcher instance and not a
  // successor.
  g_dbus_connection_call(bus, owner, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                         g_variant_new("(s)", item->bus_name_.c_str()), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, item->cancellable_, on_registered,
                         item->new_link_ref());
  // Sent without waiting for the registration reply; each answer sets its own flag, so their order
  // does not matter.
  item->query_host_state(bus, owner);
}

void StatusNotifierItem::on_watcher_vanished(GDBusConnection*, const char*, gpointer self) {
  // Both answers came from the watcher that left, so in_tray() turns false until a new one has
  // replied to both calls.
  if (auto* item = item_of(self)) item->accepted_ = item->host_registered_ = false;
}

void StatusNotifierItem::on_registered(GObject* bus, GAsyncResult* result, gpointer ref) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  // Any reply at all means acceptance; an error or a cancelled call leaves `reply` null.
  if (auto* item = item_of(ref)) item->accepted_ = reply != nullptr;
  // Freed by hand even when the item is gone, because g_dbus_connection_call takes no destroy
  // notify for its user data.
  drop_link_ref(ref);
}

// Reads the property afresh from the watcher; the answer arrives in on_host_state. A reply of any
// type but "(v)" is turned into an error by GDBus.
void StatusNotifierItem::query_host_state(GDBusConnection* bus, const char* owner) {
  g_dbus_connection_call(bus, owner, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
                         on_host_state, new_link_ref());
}

void StatusNotifierItem::on_host_state(GObject* bus, GAsyncResult* result, gpointer ref) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (auto* item = item_of(ref)) {
    bool registered = false;
    if (reply) {
      g_autoptr(GVariant) value = nullptr;
      // Unpacks the variant inside the reply and returns a new reference, which `value` releases.
      g_variant_get(reply, "(v)", &value);
      // The type is tested first because g_variant_get_boolean may be called only on a boolean.
      registered =
          g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    }
    // A watcher without the property cannot tell; no host is the safe answer.
    item->host_registered_ = registered;
  }
  drop_link_ref(ref);
}

void StatusNotifierItem::on_watcher_signal(GDBusConnection* bus, const char* sender, const char*,
                                           const char*, const char* signal, GVariant*,
                                           gpointer ref) {
  auto* item = item_of(ref);
  // The subscription names no signal, so others of the watcher arrive too:
  // "StatusNotifierHostRegistered" passes, "StatusNotifierItemRegistered" is ignored.
  if (item == nullptr || !g_str_has_prefix(signal, "StatusNotifierHost")) return;
  // Asks for the current state instead of deriving it from the signal's name, since one host
  // leaving does not mean that none remains.
  item->query_host_state(bus, sender);
}

}  // namespace torvane::tray

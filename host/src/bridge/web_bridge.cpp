#include "bridge/web_bridge.hpp"

#include <exception>
#include <utility>
#include <variant>

#include "bridge/call_message.hpp"
#include "bridge/js_value.hpp"
#include "bridge/navigation_rules.hpp"
#include "bridge/page_script_text.hpp"

namespace torvane::bridge {

namespace {

// Answers one call exactly once; a handler that never answers leaves the reply to be released
// here, which settles the page's promise with undefined rather than leaking it.
class PendingReply {
 public:
  // Both objects are referenced because a handler may answer long after WebKit's signal has
  // returned; the destructor gives the references back.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }

  void answer(const Reply& outcome) {
    if (answered_) return;
    answered_ = true;
    if (!outcome.ok()) {
      webkit_script_message_reply_return_error_message(reply_, outcome.error().c_str());
      return;
    }
    g_autoptr(JSCValue) value = js_value_from_answer(context_, outcome.value());
    webkit_script_message_reply_return_value(reply_, value);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  bool answered_ = false;
};

// The page's bridge posts a call as JSON text, all of it (NUL included) read as it is; any other
// value posted is read in its JSON form.
std::string call_text(JSCValue* value) {
  if (jsc_value_is_string(value)) {
    g_autoptr(GBytes) bytes = jsc_value_to_string_as_bytes(value);
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // The size comes with the bytes, so a NUL inside the text does not cut it short; an empty text
    // may come with a null pointer.
    return std::string(data ? data : "", size);
  }
  g_autofree char* json = jsc_value_to_json(value, 0);
  return json ? json : "";
}

}  // namespace

// Withdraws the weak pointer, or GLib would later write null into this object's freed memory when
// the view dies.
PageTarget::~PageTarget() {
  if (view_) g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

void PageTarget::attach(WebKitWebView* view) {
  view_ = view;
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

void PageTarget::evaluate(const std::string& script) const {
  if (!view_) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

EventChannel::EventChannel(std::shared_ptr<const PageTarget> page, std::uint64_t id)
    : state_(std::make_shared<State>(State{std::move(page), id})) {}

void EventChannel::send(const Json& message) {
  // The index is taken even when no view is left to receive the message. Two sends and a close
  // carry 0, 1 and 2, whichever copies of the channel made them.
  state_->page->evaluate(
      channel_delivery_script(state_->id, state_->next_index++, message, /*end=*/false));
}

void EventChannel::close() {
  state_->page->evaluate(
      channel_delivery_script(state_->id, state_->next_index++, nullptr, /*end=*/true));
}

glib::Result<std::uint64_t> read_channel_arg(const Json& args, std::string_view command,
                                             std::string_view key) {
  auto it = args.is_object() ? args.find(key) : args.end();
  if (it == args.end() || it->is_null()) return glib::Fail{missing_arg(command, key)};
  auto id = it->is_object() ? it->find("__channel__") : it->end();
  if (!it->is_object() || it->size() != 1 || id == it->end() || !id->is_number_unsigned())
    return glib::Fail{invalid_args(command, key, "expected a channel")};
  return id->get<std::uint64_t>();
}

Json scope_request_id(Json args, std::uint64_t document_load) {
  auto id = args.is_object() ? args.find("id") : args.end();
  // dump keeps the quotes of a text, so under load 3 the integer 7 becomes 3:7 and the text "7"
  // becomes 3:"7", and the two stay apart.
  if (id != args.end() && (id->is_string() || id->is_number_integer()))
    *id = std::to_string(document_load) + ":" + id->dump();
  return args;
}

// The registry is held by reference and must outlive the bridge.
WebBridge::WebBridge(const CommandRegistry& registry, CapabilitySet granted,
                     std::string document_origin, std::shared_ptr<PageTarget> page)
    : registry_(registry),
      granted_(std::move(granted)),
      document_origin_(std::move(document_origin)),
      page_(std::move(page)) {}

WebBridge::~WebBridge() { detach(); }

void WebBridge::attach(WebKitWebView* view, WebKitUserContentManager* manager) {
  detach();
  page_->attach(view);
  manager_ = manager;
  view_ = view;
  g_object_add_weak_pointer(G_OBJECT(manager_), reinterpret_cast<gpointer*>(&manager_));
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager, kMessageHandlerName, nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::torvane", G_CALLBACK(on_message),
                   this);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  g_signal_connect(view, "destroy", G_CALLBACK(on_view_destroyed), this);
}

// The handlers point at this bridge: they go with it, whichever of the three goes first.
void WebBridge::detach() {
  // A null here means the object went first and took its handlers along. Nulling both pointers
  // lets detach run again, from attach or the destructor.
  if (manager_) {
    g_signal_handlers_disconnect_by_data(manager_, this);
    g_object_remove_weak_pointer(G_OBJECT(manager_), reinterpret_cast<gpointer*>(&manager_));
    manager_ = nullptr;
  }
  if (view_) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
    view_ = nullptr;
  }
}

// A new load ends the document shown so far; until the new one commits, the old one still runs
// and may call, so its end is told again at the commit, before the new document's first call.
void WebBridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* bridge = static_cast<WebBridge*>(self);
  if (event == WEBKIT_LOAD_STARTED) bridge->registry_.document_gone();
  if (event == WEBKIT_LOAD_COMMITTED) {
    ++bridge->document_load_;
    bridge->registry_.document_gone();
  }
}

void WebBridge::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                          gpointer self) {
  static_cast<WebBridge*>(self)->registry_.document_gone();
}

void WebBridge::on_view_destroyed(GtkWidget*, gpointer self) {
  static_cast<WebBridge*>(self)->registry_.document_gone();
}

gboolean WebBridge::on_message(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer self) {
  try {
    static_cast<const WebBridge*>(self)->serve(value, reply);
  } catch (...) {
    // Nothing may unwind into WebKit; an unanswered reply still settles the page's promise.
  }
  return TRUE;
}

void WebBridge::serve(JSCValue* value, WebKitScriptMessageReply* reply) const {
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));

  // WebKit does not say which frame or origin posted; the view's address is what we can check.
  const char* uri = page_->view() ? webkit_web_view_get_uri(page_->view()) : nullptr;
  if (!uri || !is_on_origin(uri, document_origin_)) {
    pending->answer(bridge::failure("calls are accepted only from the document origin"));
    return;
  }

  auto decoded = decode_call_message(call_text(value));
  if (!decoded) {
    pending->answer(bridge::failure(decoded.error()));
    return;
  }
  auto& call = decoded.value();
  call.args = scope_request_id(std::move(call.args), document_load_);
  try {
    registry_.dispatch(granted_, call.cmd, call.args,
                       [pending](Reply outcome) { pending->answer(outcome); });
  } catch (const std::exception& error) {
    // A handler's fault must not unwind through WebKit's signal emission.
    pending->answer(bridge::failure(error.what()));
  } catch (...) {
    pending->answer(bridge::failure("the command failed"));
  }
}

}  // namespace torvane::bridge

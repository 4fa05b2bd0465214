#include "bridge/web_bridge.hpp"

#include <exception>
#include <utility>
#include <variant>

#include "bridge/call_message.hpp"
#include "bridge/navigation_rules.hpp"
#include "bridge/page_script_text.hpp"

namespace torvane::bridge {

namespace {

// Answers one call exactly once; a handler that never answers leaves the reply to be released
// here, which settles the page's promise with undefined rather than leaking it.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }

  void answer(const Outcome& outcome) {
    if (answered_) return;
    answered_ = true;
    if (!outcome.ok()) {
      webkit_script_message_reply_return_error_message(reply_, outcome.error().c_str());
      return;
    }
    const std::string json = outcome.value().dump(-1, ' ', false, Json::error_handler_t::replace);
    g_autoptr(JSCValue) value = jsc_value_new_from_json(context_, json.c_str());
    webkit_script_message_reply_return_value(reply_, value);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  bool answered_ = false;
};

}  // namespace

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
  state_->page->evaluate(
      channel_delivery_script(state_->id, state_->next_index++, message, /*end=*/false));
}

void EventChannel::close() {
  state_->page->evaluate(
      channel_delivery_script(state_->id, state_->next_index++, nullptr, /*end=*/true));
}

std::optional<std::uint64_t> read_channel_arg(const Json& args, std::string_view command,
                                              std::string_view key, std::string& error) {
  auto it = args.is_object() ? args.find(key) : args.end();
  if (it == args.end() || it->is_null()) {
    error = invalid_args(
        command, key,
        "command " + std::string(command) + " missing required key " + std::string(key));
    return std::nullopt;
  }
  auto id = it->is_object() ? it->find("__channel__") : it->end();
  if (!it->is_object() || it->size() != 1 || id == it->end() || !id->is_number_unsigned()) {
    error = invalid_args(command, key, "expected a channel");
    return std::nullopt;
  }
  return id->get<std::uint64_t>();
}

WebBridge::WebBridge(const CommandRegistry& registry, CapabilitySet granted,
                     std::string document_origin, std::shared_ptr<PageTarget> page)
    : registry_(registry),
      granted_(std::move(granted)),
      document_origin_(std::move(document_origin)),
      page_(std::move(page)) {}

void WebBridge::attach(WebKitWebView* view, WebKitUserContentManager* manager) {
  page_->attach(view);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager, kMessageHandlerName, nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::torvane", G_CALLBACK(on_message),
                   this);
}

gboolean WebBridge::on_message(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<const WebBridge*>(self)->serve(value, reply);
  return TRUE;
}

void WebBridge::serve(JSCValue* value, WebKitScriptMessageReply* reply) const {
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));

  // WebKit does not say which frame or origin posted; the view's address is what we can check.
  const char* uri = page_->view() ? webkit_web_view_get_uri(page_->view()) : nullptr;
  if (!uri || !is_on_origin(uri, document_origin_)) {
    pending->answer(Outcome::failure("calls are accepted only from the document origin"));
    return;
  }

  g_autofree char* json = jsc_value_to_json(value, 0);
  auto decoded = decode_call_message(json ? json : "");
  if (auto* refusal = std::get_if<std::string>(&decoded)) {
    pending->answer(Outcome::failure(*refusal));
    return;
  }
  const auto& call = std::get<CallMessage>(decoded);
  try {
    registry_.dispatch(granted_, call.cmd, call.args,
                       [pending](Outcome outcome) { pending->answer(outcome); });
  } catch (const std::exception& error) {
    // A handler's fault must not unwind through WebKit's signal emission.
    pending->answer(Outcome::failure(error.what()));
  }
}

}  // namespace torvane::bridge

// The call channel between the document in the main view and the command registry, and the
// event channels the host uses to send messages back to the page.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bridge/command_registry.hpp"

namespace torvane::bridge {

// The script-message handler name the injected bridge script posts to.
inline constexpr const char* kMessageHandlerName = "torvane";

// The view messages go back to; forgets the view when it is destroyed.
class PageTarget {
 public:
  PageTarget() = default;
  PageTarget(const PageTarget&) = delete;
  PageTarget& operator=(const PageTarget&) = delete;
  ~PageTarget();

  void attach(WebKitWebView* view);
  void evaluate(const std::string& script) const;
  WebKitWebView* view() const { return view_; }

 private:
  WebKitWebView* view_ = nullptr;  // weak
};

// Messages to one channel the page created; sent in order, each with its index. Copies share
// the index counter, so a channel can be handed to several callbacks of one operation.
class EventChannel {
 public:
  EventChannel(std::shared_ptr<const PageTarget> page, std::uint64_t id);
  void send(const Json& message);
  // Closes the channel on the page after every message sent before it.
  void close();

 private:
  struct State {
    std::shared_ptr<const PageTarget> page;
    std::uint64_t id;
    std::uint64_t next_index = 0;
  };
  std::shared_ptr<State> state_;
};

// A channel argument's id (the page passes a channel as {"__channel__": id}), or the channel's
// argument error text.
glib::Result<std::uint64_t> read_channel_arg(const Json& args, std::string_view command,
                                             std::string_view key);

class WebBridge {
 public:
  // `page` is where event channels of the services write; the bridge points it at the view.
  WebBridge(const CommandRegistry& registry, CapabilitySet granted, std::string document_origin,
            std::shared_ptr<PageTarget> page);
  WebBridge(const WebBridge&) = delete;
  WebBridge& operator=(const WebBridge&) = delete;
  ~WebBridge();

  // Serves calls posted by the document in `view`, whose content manager is `manager`.
  void attach(WebKitWebView* view, WebKitUserContentManager* manager);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  // Each ends the document the calls came from: the registry's services hear of it.
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                        gpointer self);
  static void on_view_destroyed(GtkWidget*, gpointer self);
  void serve(JSCValue* value, WebKitScriptMessageReply* reply) const;
  void detach();

  const CommandRegistry& registry_;
  CapabilitySet granted_;
  std::string document_origin_;
  std::shared_ptr<PageTarget> page_;
  // Counts the documents the view has shown; request ids are scoped to one of them.
  std::uint64_t document_load_ = 0;
  WebKitUserContentManager* manager_ = nullptr;  // weak, cleared when it goes
  WebKitWebView* view_ = nullptr;                // weak, cleared when it goes
};

// The page picks request ids; a reloaded document starts counting again while the old one's
// requests may still run. A text or integer "id" becomes "{load}:{id}" so ids of different
// loads never meet; anything else is left for the command to refuse.
Json scope_request_id(Json args, std::uint64_t document_load);

}  // namespace torvane::bridge

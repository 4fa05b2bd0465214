#include "app/automation.hpp"

namespace torvane::app {

namespace {

// The program has one view; a session gets that one instead of a new window.
WebKitWebView* hand_over_main_view(WebKitAutomationSession*, gpointer main_view) {
  return WEBKIT_WEB_VIEW(main_view);
}

void start_session(WebKitWebContext*, WebKitAutomationSession* session, gpointer main_view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Torvane");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // Tied to the view: a session that outlives it gets no view instead of a dangling one.
  g_signal_connect_object(session, "create-web-view", G_CALLBACK(hand_over_main_view), main_view,
                          GConnectFlags{});
}

}  // namespace

void accept_automation(WebKitWebContext* context, WebKitWebView* main_view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect_object(context, "automation-started", G_CALLBACK(start_session), main_view,
                          GConnectFlags{});
}

}  // namespace torvane::app

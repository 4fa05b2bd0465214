#include "bridge/view_policy.hpp"

#include <memory>

#include "bridge/navigation_rules.hpp"

namespace torvane::bridge {

namespace {

struct Guard {
  std::string document_origin;
  OpenExternally open_externally;
};

std::string request_uri(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  return uri ? uri : "";
}

gboolean decide(const Guard& guard, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const std::string uri = request_uri(action);
      const auto verdict = classify_navigation(uri, guard.document_origin);
      const bool in_view = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION;
      if (verdict == NavigationVerdict::kAllow && in_view) {
        webkit_policy_decision_use(decision);
        return TRUE;
      }
      if (verdict == NavigationVerdict::kDownload) {
        webkit_policy_decision_download(decision);
        return TRUE;
      }
      webkit_policy_decision_ignore(decision);
      // A script may navigate on its own; only the user's click may start the browser.
      if (verdict == NavigationVerdict::kRefuseAndOpen &&
          webkit_navigation_action_is_user_gesture(action))
        guard.open_externally(uri);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      // What the view cannot show (a file the document offers) is saved instead of shown.
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
        webkit_policy_decision_download(decision);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer user_data) {
  const auto& guard = *static_cast<const Guard*>(user_data);
  try {
    return decide(guard, decision, type);
  } catch (...) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
}

gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

}  // namespace

void guard_view(WebKitWebView* view, std::string document_origin, OpenExternally open_externally) {
  auto guard =
      std::make_unique<Guard>(Guard{std::move(document_origin), std::move(open_externally)});
  g_signal_connect_data(
      view, "decide-policy", G_CALLBACK(on_decide_policy), guard.release(),
      [](gpointer data, GClosure*) { std::unique_ptr<Guard>(static_cast<Guard*>(data)); },
      GConnectFlags{});
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

}  // namespace torvane::bridge

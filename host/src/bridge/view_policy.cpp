#include "bridge/view_policy.hpp"

#include <algorithm>
#include <memory>
#include <optional>

#include "bridge/navigation_rules.hpp"

namespace torvane::bridge {

namespace {

constexpr const char* kGuardKey = "torvane-view-guard";

struct Guard {
  std::string document_origin;
  OpenExternally open_externally;
  GestureLedger gestures;
  std::optional<std::int64_t> last_input_us;  // the user's last click or key press in the view
};

// Noted before WebKit handles the event (and whatever the page does with it); never consumed.
gboolean on_user_input(GtkWidget*, GdkEvent*, gpointer user_data) {
  static_cast<Guard*>(user_data)->last_input_us = g_get_monotonic_time();
  return FALSE;
}

std::string request_uri(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  return uri ? uri : "";
}

gboolean decide(Guard& guard, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const std::string uri = request_uri(action);
      const auto verdict = classify_navigation(uri, guard.document_origin);
      const bool in_view = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION;
      // A file the document offers becomes a download here; one of its own addresses may still
      // become one once its answer turns out to be a file the view cannot show.
      if (verdict == NavigationVerdict::kDownload || verdict == NavigationVerdict::kAllow)
        guard.gestures.note(uri, counts_as_gesture(webkit_navigation_action_is_user_gesture(action),
                                                   guard.last_input_us, g_get_monotonic_time()));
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
  auto& guard = *static_cast<Guard*>(user_data);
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

bool counts_as_gesture(bool navigation_gesture, std::optional<std::int64_t> last_input_us,
                       std::int64_t now_us) {
  return navigation_gesture || (last_input_us && now_us - *last_input_us <= kInputGraceUs);
}

void GestureLedger::note(std::string uri, bool user_gesture) {
  decisions_.emplace_back(std::move(uri), user_gesture);
  if (decisions_.size() > kKept) decisions_.pop_front();
}

bool GestureLedger::take(std::string_view uri) {
  const auto newest = std::find_if(decisions_.rbegin(), decisions_.rend(),
                                   [&](const auto& decision) { return decision.first == uri; });
  if (newest == decisions_.rend()) return false;
  const bool user_gesture = newest->second;
  decisions_.erase(std::next(newest).base());
  return user_gesture;
}

bool download_has_user_gesture(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  auto* guard = view ? static_cast<Guard*>(g_object_get_data(G_OBJECT(view), kGuardKey)) : nullptr;
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  return guard && uri && guard->gestures.take(uri);
}

void guard_view(WebKitWebView* view, std::string document_origin, OpenExternally open_externally) {
  auto* guard = new Guard{std::move(document_origin), std::move(open_externally), {}, {}};
  // The view owns the guard: object data goes at finalization, after the signal handlers.
  g_object_set_data_full(G_OBJECT(view), kGuardKey, guard,
                         [](gpointer data) { delete static_cast<Guard*>(data); });
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), guard);
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_user_input), guard);
  g_signal_connect(view, "key-press-event", G_CALLBACK(on_user_input), guard);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

}  // namespace torvane::bridge

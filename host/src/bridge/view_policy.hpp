// Keeps the web view on the document: navigations elsewhere are refused (web addresses go to
// the desktop's browser instead), new windows and frames from other origins are denied, and
// every permission request (location, camera, …) is refused. It also remembers which of the
// navigations that may become downloads the user's gesture started.
#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace torvane::bridge {

using OpenExternally = std::function<void(const std::string& url)>;

// The callbacks keep what they need; `view` may outlive nothing of the caller's.
void guard_view(WebKitWebView* view, std::string document_origin, OpenExternally open_externally);

// Some exports start only once their file is drawn (a canvas picture), long after the click and
// without WebKit's gesture flag: a navigation this soon after the user's own click or key press
// in the view counts as theirs. A script that runs by itself, with no input, has none.
inline constexpr std::int64_t kInputGraceUs = 10'000'000;

// Whether a navigation counts as started by the user: WebKit says it was a gesture, or the
// user's last input in the view (monotonic µs) is at most kInputGraceUs before `now_us`.
bool counts_as_gesture(bool navigation_gesture, std::optional<std::int64_t> last_input_us,
                       std::int64_t now_us);

// What the view's navigation decisions said of the user's gesture, for the downloads they turn
// into: WebKit tells a download nothing of a gesture, only the decision that led to it does.
class GestureLedger {
 public:
  // Enough for the few navigations between a decision and its download.
  static constexpr std::size_t kKept = 32;

  void note(std::string uri, bool user_gesture);
  // The gesture of the newest decision for `uri`, which is forgotten: one decision lets one
  // download through. False when no decision for `uri` is known.
  bool take(std::string_view uri);

 private:
  std::deque<std::pair<std::string, bool>> decisions_;
};

// Whether a user's gesture started the navigation that became `download`: false for a download
// of a view guard_view does not watch, or of no view.
bool download_has_user_gesture(WebKitDownload* download);

}  // namespace torvane::bridge

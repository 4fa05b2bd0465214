// Remote control of the main view by a WebDriver session, for the end-to-end tests of the real
// window. Only the test build (CMake option TORVANE_AUTOMATION) compiles it in; every other
// build gets the empty inline below, so nothing at run time can switch it on.
#pragma once

#include <webkit2/webkit2.h>

namespace torvane::app {

#ifdef TORVANE_AUTOMATION
inline constexpr bool kAutomationBuild = true;
// Lets the context accept automation and hands the main view to each session that asks for a
// browsing context. The view must have been made with "is-controlled-by-automation".
void accept_automation(WebKitWebContext* context, WebKitWebView* main_view);
#else
inline constexpr bool kAutomationBuild = false;
inline void accept_automation(WebKitWebContext*, WebKitWebView*) {}
#endif

}  // namespace torvane::app

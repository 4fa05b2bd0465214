// URL reading and origin matching: the strict reading of the proxy is stable (a URL written out
// from its checked parts reads back as the same parts), and the navigation rules and origin
// checks answer every text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bridge/navigation_rules.hpp"
#include "services/http_allow_list.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace torvane;

  if (auto url = services::check_url(text)) {
    const std::string written = url->to_string();
    auto again = services::check_url(written);
    if (!again || !(again->origin == url->origin) || again->path_and_query != url->path_and_query)
      std::abort();
    static const services::HttpAllowList allowed(
        {"https://api.vercel.com", "https://api.github.com", "http://127.0.0.1:8080"});
    if (allowed.admits(*url) != allowed.admits(*again)) std::abort();
  }
  services::url_not_allowed_text(text);

  for (std::string_view origin : {"torvane://localhost", "http://127.0.0.1:1420"}) {
    const bool on_origin = bridge::is_on_origin(text, origin);
    const auto verdict = bridge::classify_navigation(text, origin);
    if (on_origin && verdict != bridge::NavigationVerdict::kAllow) std::abort();
  }
  // The text as the origin: nothing else may match an origin that does not read as one.
  bridge::is_on_origin("torvane://localhost/index.html", text);
  return 0;
}

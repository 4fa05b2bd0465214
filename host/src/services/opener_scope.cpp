#include "services/opener_scope.hpp"

#include <glib.h>

#include <algorithm>
#include <array>

namespace torvane::services {

bool opener_may_open(std::string_view url) {
  static constexpr std::array<std::string_view, 4> kPrefixes{"http://", "https://",
                                                             "mailto:", "tel:"};
  for (std::string_view prefix : kPrefixes) {
    if (url.starts_with(prefix)) return true;
  }
  return false;
}

std::filesystem::path user_download_folder() {
  const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (configured) return configured;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

bool lies_inside(const std::filesystem::path& item, const std::filesystem::path& folder) {
  auto [folder_left, item_left] =
      std::mismatch(folder.begin(), folder.end(), item.begin(), item.end());
  return folder_left == folder.end() && item_left != item.end();
}

LaunchRate::LaunchRate(int burst, std::int64_t interval_us)
    : slack_us_((burst - 1) * interval_us), interval_us_(interval_us) {}

bool LaunchRate::admit(std::int64_t now_us) {
  if (now_us < busy_until_us_ - slack_us_) return false;
  busy_until_us_ = std::max(busy_until_us_, now_us) + interval_us_;
  return true;
}

}  // namespace torvane::services

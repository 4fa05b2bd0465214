// What the URL opener may hand to the desktop, and how often. Pure but for the folder lookup,
// tested from tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace torvane::services {

// True when `url` matches one of "http://*", "https://*", "mailto:*", "tel:*".
bool opener_may_open(std::string_view url);

// The user's download folder: where downloads are saved, and the only folder whose items the
// opener reveals.
std::filesystem::path user_download_folder();

// True when `item` lies inside `folder` (not the folder itself). Both must already be canonical:
// a ".." or a symbolic link would otherwise lead out.
bool lies_inside(const std::filesystem::path& item, const std::filesystem::path& folder);

// A burst of `burst` launches, then one more each `interval_us`: a page that calls the opener
// in a loop starts a few programs, not hundreds.
class LaunchRate {
 public:
  LaunchRate(int burst, std::int64_t interval_us);
  // Counts a launch at `now_us` (a monotonic clock) when the rate allows one.
  bool admit(std::int64_t now_us);

 private:
  std::int64_t slack_us_;
  std::int64_t interval_us_;
  // When the launches admitted so far would have finished at one per interval.
  std::int64_t busy_until_us_ = INT64_MIN / 2;
};

}  // namespace torvane::services

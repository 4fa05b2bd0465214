// The "opener" service: opens addresses with the desktop's default handler and reveals files
// in their folder.
//   opener.open_url           {url, with?: a known browser}          → null once started
//   opener.reveal_item_in_dir {path: an item in the download folder} → null
// Both start a program, so both share one launch rate.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/command_registry.hpp"
#include "services/opener_scope.hpp"

namespace torvane::services {

// Six launches at once (a few links opened in a row), then two a second.
inline constexpr int kLaunchBurst = 6;
inline constexpr std::int64_t kLaunchIntervalUs = 500'000;

// Refusals the page sees past the rate, and for an item it may not reveal. The same text for an
// item outside the folder and a missing one: the answer must not tell which paths exist.
inline constexpr std::string_view kTooManyLaunches =
    "Not opened: too many opened in a short time, try again in a moment";
std::string not_allowed_to_reveal_text(std::string_view path);

struct OpenerState;

class Opener {
 public:
  using Clock = std::function<std::int64_t()>;  // monotonic microseconds

  Opener();
  Opener(std::filesystem::path reveal_folder, Clock clock);

  void register_operations(bridge::CommandRegistry& registry);
  std::string_view page_script() const;  // link interception

 private:
  // Shared with the registered handlers.
  std::shared_ptr<OpenerState> state_;
};

}  // namespace torvane::services

#include "app/web_restarts.hpp"

#include <algorithm>

namespace torvane::app {

gint64 WebRestarts::wait_after_end(gint64 now_us) {
  if (ends_in_a_row_ > 0 && now_us - restarted_at_us_ >= kGoodRunUs) ends_in_a_row_ = 0;
  gint64 wait = 0;
  if (ends_in_a_row_ > 0) {
    // 1 s, 2 s, 4 s …: the shift stops growing long before it could overflow.
    wait = std::min(kFirstRestartWaitUs << std::min(ends_in_a_row_ - 1, 16), kLongestRestartWaitUs);
  }
  ++ends_in_a_row_;
  restarted_at_us_ = now_us + wait;
  return wait;
}

}  // namespace torvane::app

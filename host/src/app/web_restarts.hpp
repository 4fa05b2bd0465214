// When the document comes back after its web process ended (crashed, killed, over its memory
// limit): at once the first time, then after a wait that doubles each time it ends again soon
// after, so a document that crashes as it loads does not spin; a minute of good running forgets
// the failures.
#pragma once

#include <glib.h>

namespace torvane::app {

inline constexpr gint64 kFirstRestartWaitUs = G_USEC_PER_SEC;
inline constexpr gint64 kLongestRestartWaitUs = 30 * G_USEC_PER_SEC;
inline constexpr gint64 kGoodRunUs = 60 * G_USEC_PER_SEC;

class WebRestarts {
 public:
  // The wait before the restart of a web process that ended at `now_us` (monotonic); counts
  // the end.
  gint64 wait_after_end(gint64 now_us);

  // How many times in a row the process ended without a good run between, this end included.
  int ends_in_a_row() const { return ends_in_a_row_; }

 private:
  int ends_in_a_row_ = 0;
  gint64 restarted_at_us_ = 0;  // when the last restart was due
};

}  // namespace torvane::app

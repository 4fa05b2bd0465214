#include "services/opener_scope.hpp"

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

}  // namespace torvane::services

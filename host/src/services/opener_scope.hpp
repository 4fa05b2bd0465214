// Which addresses the URL opener may hand to the desktop. Pure, tested from a table.
#pragma once

#include <string_view>

namespace torvane::services {

// True when `url` matches one of "http://*", "https://*", "mailto:*", "tel:*".
bool opener_may_open(std::string_view url);

}  // namespace torvane::services

// Reason phrases of HTTP statuses, as the web platform's Response.statusText shows them.
#pragma once

#include <string_view>

namespace torvane::services {

// The standard reason phrase of a status, empty when it has none.
std::string_view status_text(unsigned status);

}  // namespace torvane::services

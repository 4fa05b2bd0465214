// Serves the asset table to the web view under the "torvane" scheme.
#pragma once

#include <webkit2/webkit2.h>

#include "assets/asset_table.hpp"

namespace torvane::assets {

inline constexpr const char* kSchemeName = "torvane";

// Registers the scheme on the context and marks it secure and CORS-enabled, so module scripts,
// dynamic imports and local storage work on its origin. `table` must outlive the context.
void serve_asset_table(WebKitWebContext* context, const AssetTable& table);

}  // namespace torvane::assets

// Asset path resolution: any request path resolves to an entry of the table (the entry document
// at worst), and the key it looks up never grows past the path it came from.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assets/asset_table.hpp"

namespace {

using torvane::assets::EmbeddedAsset;

// The table's bytes are never decompressed here; only the names matter.
constexpr std::uint8_t kBytes[] = {0};
constexpr std::array<EmbeddedAsset, 4> kEntries{{
    {"/index.html", kBytes, 1},
    {"/assets/index-DPALEqoe.js", kBytes, 1},
    {"/fonts/inter.woff2", kBytes, 1},
    {"/settings/index.html", kBytes, 1},
}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const torvane::assets::AssetTable table(kEntries);
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const auto resolved = table.resolve(path);
  if (!resolved || !resolved->asset) std::abort();
  if (torvane::assets::asset_key(path).size() > path.size() + sizeof "index.html") std::abort();
  if (torvane::assets::percent_decode(path).size() > path.size()) std::abort();
  torvane::assets::content_type_for(path);
  return 0;
}

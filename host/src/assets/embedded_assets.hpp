// The document's files as the build packed them: Brotli-compressed bytes per absolute path
// ("/index.html", "/assets/…"). Defined in a generated source linked into the executable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace torvane::assets {

struct EmbeddedAsset {
  std::string_view path;
  std::span<const std::uint8_t> compressed;
  std::size_t original_size;
};

std::span<const EmbeddedAsset> embedded_assets();

}  // namespace torvane::assets

// Lookup in the document's asset table: request path in, entry and content type out.
// Pure: no GTK or WebKit here, so the resolution rules are tested from tables.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "assets/embedded_assets.hpp"

namespace torvane::assets {

struct ResolvedAsset {
  const EmbeddedAsset* asset;
  std::string_view content_type;
};

class AssetTable {
 public:
  explicit AssetTable(std::span<const EmbeddedAsset> entries);

  // Follows the fallbacks: the path, path + ".html", path + "/index.html", "index.html".
  // Empty only when the table has no entry document.
  std::optional<ResolvedAsset> resolve(std::string_view request_path) const;

  bool has_entry_document() const;

 private:
  const EmbeddedAsset* find(const std::string& key) const;
  std::map<std::string, const EmbeddedAsset*, std::less<>> by_key_;  // keys without leading "/"
};

// The lookup key for a request path: one trailing "/" removed, percent escapes decoded,
// leading "/" dropped, empty → "index.html".
std::string asset_key(std::string_view request_path);

// Decodes %XX escapes; a malformed escape is kept as it stands.
std::string percent_decode(std::string_view text);

std::string_view content_type_for(std::string_view path);

// The stored bytes, decompressed; empty when they are not valid Brotli of the recorded size.
std::optional<std::string> decompress(const EmbeddedAsset& asset);

}  // namespace torvane::assets

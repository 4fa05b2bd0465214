/*
 * Turns a request path into an entry of the embedded asset table and unpacks that entry's Brotli
 * bytes. Resolution normalises the path to a key, then tries that key and its fallbacks against a
 * map built once in the constructor. The map holds pointers into the caller's entries, so their
 * storage must outlive the table and each resolved asset.
 */
#include "assets/asset_table.hpp"

#include <brotli/decode.h>

#include <array>
#include <utility>

namespace torvane::assets {

namespace {

// Gives -1 for a character that is no hex digit, which lets percent_decode tell a malformed escape
// from a zero.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two characters after the "%", so a trailing "%4" is copied through. "%2F"
    // gives 2 * 16 + 15 = 47, a "/". Output is not decoded again: "%2541" becomes "%41".
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = hex_value(text[i + 1]);
      int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string asset_key(std::string_view request_path) {
  // Done before decoding, so only a literal slash is cut: "/docs/" gives "docs", while "/docs%2F"
  // gives "docs/".
  if (!request_path.empty() && request_path.back() == '/') request_path.remove_suffix(1);
  std::string path = percent_decode(request_path);
  if (path.empty()) return "index.html";
  if (path.front() == '/') path.erase(0, 1);
  return path;
}

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".css", "text/css"},
      {".svg", "image/svg+xml"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".png", "image/png"},
      {".json", "application/json"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain"},
  }};
  for (const auto& [extension, type] : kTypes) {
    if (ends_with(path, extension)) return type;
  }
  return "application/octet-stream";
}

AssetTable::AssetTable(std::span<const EmbeddedAsset> entries) {
  for (const auto& entry : entries) {
    std::string_view key = entry.path;
    if (!key.empty() && key.front() == '/') key.remove_prefix(1);
    // emplace keeps the first entry when two paths reduce to the same key.
    by_key_.emplace(std::string(key), &entry);
  }
}

const EmbeddedAsset* AssetTable::find(const std::string& key) const {
  auto it = by_key_.find(key);
  return it == by_key_.end() ? nullptr : it->second;
}

std::optional<ResolvedAsset> AssetTable::resolve(std::string_view request_path) const {
  const std::string key = asset_key(request_path);
  // "/settings/" tries "settings", "settings.html", "settings/index.html", then "index.html". The
  // content type follows the candidate that matched, so an unknown "/x.js" answered by the entry
  // document is typed text/html.
  for (const std::string& candidate :
       {key, key + ".html", key + "/index.html", std::string("index.html")}) {
    if (const EmbeddedAsset* asset = find(candidate)) {
      return ResolvedAsset{asset, content_type_for(candidate)};
    }
  }
  return std::nullopt;
}

bool AssetTable::has_entry_document() const { return find("index.html") != nullptr; }

std::optional<std::string> decompress(const EmbeddedAsset& asset) {
  std::string out(asset.original_size, '\0');
  // Holds the buffer's capacity going in and the number of bytes written coming out, so output
  // shorter than recorded is caught below.
  std::size_t size = out.size();
  auto result = BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &size,
                                        reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || size != asset.original_size) return std::nullopt;
  return out;
}

}  // namespace torvane::assets

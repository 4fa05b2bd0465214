#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "assets/asset_table.hpp"
#include "assets/document_policy.hpp"
#include "support/brotli_text.hpp"

namespace torvane::assets {
namespace {

// The same shape as the built document: an entry document, hashed modules, a style sheet,
// the page icon, plus a nested index to show the "/index.html" fallback.
struct Fixture {
  std::vector<std::uint8_t> page = testing_support::brotli_text("<!doctype html>");
  std::vector<std::uint8_t> script = testing_support::brotli_text("export {}");
  std::array<EmbeddedAsset, 6> entries{{
      {"/index.html", page, 15},
      {"/assets/index-DPALEqoe.js", script, 9},
      {"/assets/index-C7_Iu6A4.css", page, 15},
      {"/icon.svg", page, 15},
      {"/docs/index.html", page, 15},
      {"/about.html", page, 15},
  }};
};

TEST(AssetTable, ResolvesPathsWithTheirFallbacks) {
  Fixture fixture;
  const AssetTable table(fixture.entries);
  struct Case {
    const char* request;
    const char* served;
    const char* content_type;
  };
  const Case cases[] = {
      {"", "/index.html", "text/html"},
      {"/", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/settings", "/index.html", "text/html"},
      {"/assets/index-DPALEqoe.js", "/assets/index-DPALEqoe.js", "text/javascript"},
      {"/assets/index-DPALEqoe.js/", "/assets/index-DPALEqoe.js", "text/javascript"},
      {"/assets/index-C7_Iu6A4.css", "/assets/index-C7_Iu6A4.css", "text/css"},
      {"/icon.svg", "/icon.svg", "image/svg+xml"},
      {"/about", "/about.html", "text/html"},
      {"/docs", "/docs/index.html", "text/html"},
      {"/docs/", "/docs/index.html", "text/html"},
      {"/%69con.svg", "/icon.svg", "image/svg+xml"},
      // Only one trailing slash is removed.
      {"/icon.svg//", "/index.html", "text/html"},
      // The table is the whole world: traversal finds nothing and ends at the entry document.
      {"/../../etc/passwd", "/index.html", "text/html"},
      {"/%2e%2e/%2e%2e/etc/passwd", "/index.html", "text/html"},
      {"/assets/../icon.svg", "/index.html", "text/html"},
      {"/icon.svg%00.js", "/index.html", "text/html"},
      {"/%zz", "/index.html", "text/html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    auto resolved = table.resolve(c.request);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->asset->path, c.served);
    EXPECT_EQ(resolved->content_type, c.content_type);
  }
}

TEST(AssetTable, WithoutAnEntryDocumentUnknownPathsFindNothing) {
  Fixture fixture;
  const AssetTable table(std::span(fixture.entries).subspan(1, 2));
  EXPECT_FALSE(table.has_entry_document());
  EXPECT_FALSE(table.resolve("/settings").has_value());
  EXPECT_TRUE(table.resolve("/assets/index-DPALEqoe.js").has_value());
}

TEST(AssetTable, PercentDecodingKeepsMalformedEscapes) {
  EXPECT_EQ(percent_decode("%41%2f%2F"), "A//");
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%4"), "%4");
  EXPECT_EQ(percent_decode("%g1x"), "%g1x");
  EXPECT_EQ(percent_decode("%00").size(), 1u);
}

TEST(AssetTable, DecompressesStoredBytesAndRejectsDamagedOnes) {
  Fixture fixture;
  EXPECT_EQ(decompress(fixture.entries[0]), "<!doctype html>");

  std::vector<std::uint8_t> damaged = fixture.page;
  damaged.resize(damaged.size() / 2);
  EXPECT_FALSE(decompress({"/index.html", damaged, 15}).has_value());
  // A size that does not match what was recorded is damage too.
  EXPECT_FALSE(decompress({"/index.html", fixture.page, 14}).has_value());
}

// Outside images come from the avatar host the document shows and nowhere else: an https:
// wildcard would let any page content beacon to any server.
TEST(DocumentPolicy, ImagesComeOnlyFromTheDocumentAndTheAvatarHost) {
  const std::string policy(kContentSecurityPolicy);
  const auto start = policy.find("img-src ");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(policy.substr(start, policy.find(';', start) - start),
            "img-src 'self' data: blob: https://avatars.githubusercontent.com");
}

}  // namespace
}  // namespace torvane::assets

#include "services/http_allow_list.hpp"

#include <gtest/gtest.h>

#include "support/glib_log.hpp"

namespace torvane::services {
namespace {

const HttpAllowList& provider_list() {
  static const HttpAllowList list({"https://api.vercel.com", "https://api.github.com",
                                   "http://127.0.0.1:47801", "https://xn--bcher-kva.example"});
  return list;
}

struct AdmitCase {
  const char* url;
  bool admitted;
};

class AllowListTest : public ::testing::TestWithParam<AdmitCase> {};

TEST_P(AllowListTest, AdmitsExactlyTheConfiguredOrigins) {
  auto url = check_url(GetParam().url);
  EXPECT_EQ(url && provider_list().admits(*url), GetParam().admitted) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Urls, AllowListTest,
    ::testing::Values(
        AdmitCase{"https://api.vercel.com/v6/deployments?limit=20", true},
        AdmitCase{"https://api.vercel.com", true},
        AdmitCase{"https://api.vercel.com:443/v9/projects", true},
        AdmitCase{"HTTPS://API.Vercel.COM/v9/projects", true},
        AdmitCase{"https://api.github.com/user/repos#top", true},
        AdmitCase{"http://127.0.0.1:47801/v6/deployments", true},
        AdmitCase{"https://bücher.example/health", true},
        AdmitCase{"https://api.vercel.com/a\\b", true},
        AdmitCase{"http://api.vercel.com/v9/projects", false},
        AdmitCase{"https://api.vercel.com:8443/v9/projects", false},
        AdmitCase{"https://api.vercel.com./v9/projects", false},
        AdmitCase{"https://user:pass@api.vercel.com/", false},
        AdmitCase{"https://@api.vercel.com/", false},
        AdmitCase{"https://api.vercel.com@evil.example/", false},
        AdmitCase{"https://evil.example\\@api.vercel.com/", false},
        AdmitCase{"https://api.vercel.com\\evil.example/", false},
        AdmitCase{"https://api.vercel.com.evil.example/", false},
        AdmitCase{"https://evilapi.vercel.com/", false},
        AdmitCase{"https://evil.example/https://api.vercel.com/", false},
        AdmitCase{"https://api%2Evercel.com/", true},
        AdmitCase{"https://api.vercel.com%40evil.example/", false},
        AdmitCase{"https://evil.example%2Fapi.vercel.com/", false},
        AdmitCase{"https://api.vercel.com%5C.evil.example/", false},
        AdmitCase{"https://api.vercel.com%25/", false},
        AdmitCase{"https://api.vercel.com%zz/", false}, AdmitCase{"http://0x7f.1:47801/", false},
        AdmitCase{"http://127.1:47801/", false}, AdmitCase{"http://2130706433:47801/", false},
        AdmitCase{"http://127.000.0.1:47801/", false},
        AdmitCase{"https://api.vercel.com:99999/", false},
        AdmitCase{"https:/api.vercel.com/", false}, AdmitCase{"https:\\\\api.vercel.com/", false},
        AdmitCase{"https://api.vercel.com /", false}, AdmitCase{"https://api.vercel.com\t/", false},
        AdmitCase{"ftp://api.vercel.com/", false}, AdmitCase{"api.vercel.com/v9/projects", false},
        AdmitCase{"", false}));

TEST(CheckUrl, BuildsTheRequestFromTheCheckedParts) {
  struct Case {
    const char* url;
    const char* sent;
  };
  for (auto [url, sent] : {
           Case{"HTTPS://API.Vercel.com:443", "https://api.vercel.com/"},
           Case{"https://api.vercel.com?x=1#frag", "https://api.vercel.com/?x=1"},
           Case{"http://127.0.0.1:47801/a b", nullptr},
           Case{"http://[::1]:8080/health", "http://[::1]:8080/health"},
           Case{"http://[0:0::1]/", "http://[::1]/"},
           Case{"https://api.vercel.com/caf\xC3\xA9?q=\"x\"",
                "https://api.vercel.com/caf%C3%A9?q=%22x%22"},
           Case{"https://api%2Evercel.com/v1", "https://api.vercel.com/v1"},
       }) {
    auto checked = check_url(url);
    if (!sent) {
      EXPECT_FALSE(checked) << url;
      continue;
    }
    ASSERT_TRUE(checked) << url;
    EXPECT_EQ(checked->to_string(), sent);
  }
}

// A host that is not UTF-8 once decoded never reaches GLib's host functions: they read past the
// end of such a text (the first case is what the URL fuzzer found) and turn overlong forms into
// characters that were never written ("%C0%AE" is no dot).
TEST(CheckUrl, RefusesHostsThatAreNotUtf8) {
  const std::string found_by_fuzzer =
      "http://evli.example%2Fpi\xE8\xE8\xB6" + std::string(61, '\xE8') + "v";
  for (const std::string& url : {
           found_by_fuzzer,
           std::string("https://api%C0%AEvercel.com/"),
           std::string("https://API\xC0\xAEvercel.com/"),
           std::string("https://api.vercel.com%C1%80/"),
           std::string("https://api.vercel.com%C3/"),
           std::string("https://api.vercel.com\x9C/"),
           std::string("https://api.vercel.co%ED%A0%80/"),
       }) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(check_url(url));
  }
  // Valid UTF-8, escaped or not, still reads as its punycode name.
  EXPECT_TRUE(provider_list().admits(*check_url("https://b%C3%BCcher.example/")));
}

TEST(AllowList, LeavesOutEntriesThatAreNoOrigin) {
  torvane::testing::ExpectedLog warned(
      "HTTP proxy: ignoring allowed origin that is not scheme://host[:port]: *");
  HttpAllowList list({"https://api.vercel.com/v6", "not a url", "https://api.render.com"});
  EXPECT_FALSE(list.admits(*check_url("https://api.vercel.com/v6/deployments")));
  EXPECT_TRUE(list.admits(*check_url("https://api.render.com/v1/services")));
}

TEST(AllowList, RefusalTextNamesTheUrl) {
  EXPECT_EQ(url_not_allowed_text("https://example.com/x"),
            "url not allowed on the configured scope: https://example.com/x");
}

}  // namespace
}  // namespace torvane::services

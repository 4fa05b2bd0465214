// The update service's pure cores from tables: semantic versions, the release manifest and the
// platform choice, minisign verification against real signatures, the install steps' texts,
// and the atomic replacement of a program image.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/minisign_tool.hpp"
#include "support/scratch_dir.hpp"
#include "updater/install_target.hpp"
#include "updater/minisign.hpp"
#include "updater/release_manifest.hpp"
#include "updater/semver.hpp"
#include "updater/updater_settings.hpp"

namespace torvane::updater {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Among the refused texts are numbers with leading zeros, empty identifiers, a missing part and
// trailing space. The last one is too large for a 64-bit integer and must fail instead of wrapping
// around. In a pre-release, "01" is refused as a number with a leading zero, while "0A" is allowed
// because it is alphanumeric.
TEST(SemVer, ParsesOnlyStrictVersions) {
  for (const char* valid : {"0.1.0", "1.2.3-alpha.1", "1.0.0+build.5", "1.0.0-rc.1+sha.abc",
                            "10.20.30", "1.0.0-0A.is.legal", "1.0.0--x"})
    EXPECT_TRUE(parse_semver(valid)) << valid;
  for (const char* invalid :
       {"", "1", "1.2", "v1.2.3", "01.2.3", "1.02.3", "1.2.3.4", "1.2.3-", "1.2.3-01", "1.2.3-a..b",
        "1.2.3+", "1.2.3 ", "-1.2.3", "1.2.x", "99999999999999999999.0.0"})
    EXPECT_FALSE(parse_semver(invalid)) << invalid;
}

// The list covers each precedence rule: a pre-release comes before its release, fewer identifiers
// before more, numeric identifiers before alphanumeric ones, and numbers compare by value. So
// beta.2 comes before beta.11 and 0.9.0 before 0.10.0, where comparing text would reverse both.
TEST(SemVer, OrdersByPrecedence) {
  // Each version orders strictly before the next one.
  const char* ascending[] = {"0.1.0",      "0.1.1-alpha",  "0.1.1-alpha.1", "0.1.1-alpha.beta",
                             "0.1.1-beta", "0.1.1-beta.2", "0.1.1-beta.11", "0.1.1-rc.1",
                             "0.1.1",      "0.9.0",        "0.10.0",        "1.0.0"};
  // Each neighbouring pair is compared both ways round, so a comparison that favours one side
  // fails.
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    auto lower = *parse_semver(ascending[i]);
    auto higher = *parse_semver(ascending[i + 1]);
    EXPECT_LT(compare_precedence(lower, higher), 0) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(compare_precedence(higher, lower), 0) << ascending[i + 1] << " > " << ascending[i];
  }
  // Build metadata takes no part in precedence, so two builds of one version count as equal and
  // neither is an update to the other.
  EXPECT_EQ(compare_precedence(*parse_semver("0.1.0+a"), *parse_semver("0.1.0+b")), 0);
}

// The last field is the package kind. With "deb" the lookup tries linux-x86_64-deb and then
// linux-x86_64, while an empty kind leaves only linux-x86_64.
const RunningProgram kDeb{"0.1.0", "linux", "x86_64", "deb"};
const RunningProgram kUnpackaged{"0.1.0", "linux", "x86_64", ""};
const Json kEntry = {{"url", "https://example.org/pkg"}, {"signature", "c2ln"}};

std::string text_of(const CheckDecision& decision) {
  if (!decision) return decision.error().text;
  if (decision.value()) return "offer " + decision.value()->package.url;
  return "none";
}

// A manifest offering 0.2.0 with `levels` nested arrays under an extra field.
std::string nested_manifest(std::size_t levels) {
  // For two levels the extra field is [[]]. The arrays sit inside the manifest object, and the
  // table below accepts 64 of them and refuses 65.
  return R"({"version":"0.2.0","url":"https://example.org/all","signature":"s","x":)" +
         std::string(levels, '[') + std::string(levels, ']') + "}";
}

TEST(ReleaseManifest, DecidesFromTheAnswer) {
  using namespace std::string_literals;
  const Json generic = {{"linux-x86_64", kEntry}};
  struct Case {
    const char* name;
    unsigned status;
    // A std::string keeps its length, so a body may contain any byte. The row with a NUL in its
    // address builds it from an "s" literal for the same reason, since a plain C string would end
    // at the NUL and look like a valid address.
    std::string body;
    RunningProgram program;
    std::string expected;
  };
  // The rows follow the order of the decision: the status, then the JSON and its shape, then the
  // version, then the package entry. A 500 answer fails although its body is valid JSON, and a 204
  // needs no body. When both a kind entry and a generic one exist, the kind entry wins. The
  // deepest row requires the nesting to be measured without one stack frame per level.
  const Case cases[] = {
      {"no content", 204, "", kDeb, "none"},
      {"server error", 500, "{}", kDeb, "Could not fetch a valid release JSON from the remote"},
      {"not found", 404, "", kDeb, "Could not fetch a valid release JSON from the remote"},
      {"invalid JSON", 200, "{\"version\":", kDeb, "the release JSON is not valid JSON"},
      {"not an object", 200, "[]", kDeb, "the release JSON is not an object"},
      {"no version", 200, Json{{"platforms", generic}}.dump(), kDeb,
       "the `version` field was not set on the updater response"},
      {"bad version", 200, Json{{"version", "v0.2.0"}, {"platforms", generic}}.dump(), kDeb,
       "the release version `v0.2.0` is not a semantic version"},
      {"equal version", 200, Json{{"version", "0.1.0"}, {"platforms", generic}}.dump(), kDeb,
       "none"},
      {"older version", 200, Json{{"version", "0.0.9"}, {"platforms", generic}}.dump(), kDeb,
       "none"},
      {"pre-release of the running one", 200,
       Json{{"version", "0.1.0-rc.1"}, {"platforms", generic}}.dump(), kDeb, "none"},
      {"generic entry", 200, Json{{"version", "0.2.0"}, {"platforms", generic}}.dump(), kDeb,
       "offer https://example.org/pkg"},
      {"kind entry first", 200,
       Json{{"version", "0.2.0"},
            {"platforms",
             {{"linux-x86_64", kEntry},
              {"linux-x86_64-deb", {{"url", "https://example.org/deb"}, {"signature", "s"}}}}}}
           .dump(),
       kDeb, "offer https://example.org/deb"},
      {"top-level package", 200,
       Json{{"version", "0.2.0"}, {"url", "https://example.org/all"}, {"signature", "s"}}.dump(),
       kDeb, "offer https://example.org/all"},
      {"no entry for this kind", 200,
       Json{{"version", "0.2.0"}, {"platforms", {{"linux-x86_64-rpm", kEntry}}}}.dump(), kDeb,
       "None of the fallback platforms `[\"linux-x86_64-deb\",\"linux-x86_64\"]` were found in "
       "the response `platforms` object"},
      {"no entry, unpackaged", 200,
       Json{{"version", "0.2.0"}, {"platforms", {{"darwin-aarch64", kEntry}}}}.dump(), kUnpackaged,
       "the platform `linux-x86_64` was not found in the response `platforms` object"},
      {"entry without url", 200,
       Json{{"version", "0.2.0"}, {"platforms", {{"linux-x86_64", {{"signature", "s"}}}}}}.dump(),
       kDeb, "the `url` field was not set on the updater response"},
      {"entry without signature", 200,
       Json{{"version", "0.2.0"},
            {"platforms", {{"linux-x86_64", {{"url", "https://example.org/p"}}}}}}
           .dump(),
       kDeb, "the `signature` field was not set on the updater response"},
      {"package over plain http", 200,
       Json{{"version", "0.2.0"}, {"url", "http://example.org/p"}, {"signature", "s"}}.dump(), kDeb,
       "The update package URL must use a secure protocol like `https`."},
      {"package address cut short by a NUL", 200,
       Json{{"version", "0.2.0"},
            {"url", "https://example.org/p\0?from=elsewhere"s},
            {"signature", "s"}}
           .dump(),
       kDeb, "The update package URL must use a secure protocol like `https`."},
      // The offer keeps the manifest and the page gets a copy: both recurse into nested values.
      {"nested at the limit", 200, nested_manifest(64), kDeb, "offer https://example.org/all"},
      {"nested past the limit", 200, nested_manifest(65), kDeb,
       "the release JSON is nested deeper than 64 levels"},
      {"nested deep enough to exhaust the stack", 200, nested_manifest(500000), kDeb,
       "the release JSON is nested deeper than 64 levels"},
      {"bad pub_date", 200,
       Json{{"version", "0.2.0"}, {"pub_date", "yesterday"}, {"platforms", generic}}.dump(), kDeb,
       "the `pub_date` field of the release JSON is not an RFC 3339 date-time"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text_of(decide(c.status, c.body, c.program)), c.expected) << c.name;
}

TEST(ReleaseManifest, OfferCarriesTheRecordFields) {
  const Json manifest = {{"version", "0.2.0"},
                         {"notes", "Fixes"},
                         {"pub_date", "2025-12-01T10:00:00Z"},
                         {"platforms", {{"linux-x86_64", kEntry}}}};
  auto decision = decide(200, manifest.dump(), kDeb);
  ASSERT_TRUE(decision.ok() && decision.value()) << text_of(decision);
  const ReleaseOffer& offer = *decision.value();
  EXPECT_EQ(offer.version, "0.2.0");
  EXPECT_EQ(offer.body, "Fixes");
  EXPECT_EQ(offer.date, "2025-12-01T10:00:00Z");
  EXPECT_EQ(offer.raw, manifest);
  EXPECT_EQ(offer.package.signature, "c2ln");
}

TEST(ReleaseManifest, RequestUrlFillsPlaceholdersAndNeedsHttps) {
  auto url = manifest_request_url(
      "https://example.org/{{target}}/{{arch}}/{{bundle_type}}/"
      "{{current_version}}?v={{current_version}}",
      kDeb);
  ASSERT_TRUE(url.ok()) << url.error().text;
  EXPECT_EQ(url.value(), "https://example.org/linux/x86_64/deb/0.1.0?v=0.1.0");
  using namespace std::string_view_literals;
  for (std::string_view insecure : {"http://example.org/latest.json"sv, "ftp://example.org/x"sv,
                                    ""sv, "example.org/latest.json"sv, "https:///nohost"sv,
                                    "https://example.org/latest.json\0?channel=beta"sv}) {
    auto refused = manifest_request_url(insecure, kDeb);
    ASSERT_FALSE(refused.ok()) << insecure;
    EXPECT_EQ(refused.error().text,
              "The configured updater endpoint must use a secure protocol like `https`.");
  }
}

class Minisign : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    signer_ = torvane::testing::MinisignTool::create(error);
    ASSERT_NE(signer_, nullptr) << error;
    other_ = torvane::testing::MinisignTool::create(error);
    ASSERT_NE(other_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    signer_.reset();
    other_.reset();
  }

  // Nothing when verification passes, else the failure text.
  static std::string verify_text(std::string_view data, const std::string& signature_file,
                                 const std::string& key_base64) {
    auto signature = parse_signature(torvane::testing::base64(signature_file));
    if (!signature) return signature.error().text;
    auto key = parse_public_key(key_base64);
    if (!key) return key.error().text;
    auto verified = verify(data, signature.value(), key.value());
    return verified ? "" : verified.error().text;
  }

  static std::unique_ptr<torvane::testing::MinisignTool> signer_;
  static std::unique_ptr<torvane::testing::MinisignTool> other_;
};

std::unique_ptr<torvane::testing::MinisignTool> Minisign::signer_;
std::unique_ptr<torvane::testing::MinisignTool> Minisign::other_;

// Flips one bit of the Base64 payload on `line` (0-based) of a signature file, keeping it valid
// Base64 of the same length.
std::string flip_in_line(std::string file, int line, std::size_t at = 20) {
  // Moves past one line end per step to reach the start of the wanted line. The file must have
  // that many line ends: if find() gave npos, adding 1 would wrap to 0 and the change would land
  // on the first line.
  std::size_t start = 0;
  for (int i = 0; i < line; ++i) start = file.find('\n', start) + 1;
  char& c = file[start + at];
  // An 'A' becomes 'B' and anything else becomes 'A', so the character always changes and always
  // stays within the Base64 alphabet.
  c = c == 'A' ? 'B' : 'A';
  return file;
}

// Puts a carriage return before each line end, giving the file as it looks after passing through a
// tool that writes Windows line ends.
std::string with_crlf(const std::string& file) {
  std::string out;
  for (char c : file) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

TEST_F(Minisign, VerifiesRealSignaturesAndRefusesEveryChange) {
  const std::string package = "#!/bin/sh\necho release 0.2.0\n";
  const std::string prehashed = signer_->sign(package);
  // The legacy form signs the package bytes themselves, while the default form signs a hash of
  // them, so the two take different paths through verify().
  const std::string legacy = signer_->sign(package, /*legacy=*/true);
  // An empty result would mean that the tool did not sign, and the rows below would then test
  // nothing useful.
  ASSERT_FALSE(prehashed.empty());
  ASSERT_FALSE(legacy.empty());
  const std::string key = signer_->public_key_base64();
  std::string trusted_changed = prehashed;
  // "timestamp:0" is 11 characters long, so the replacement changes one digit and keeps the
  // length. If the tool did not write that text, replace() would throw instead of leaving the
  // comment unchanged.
  trusted_changed.replace(trusted_changed.find("timestamp:0"), 11, "timestamp:1");
  std::string flipped_package = package;
  // Changes the lowest bit of the fourth byte, turning the 'b' of "/bin" into 'c'.
  flipped_package[3] ^= 0x01;

  struct Case {
    const char* name;
    std::string data;
    std::string signature;
    std::string key;
    std::string expected;  // empty: verifies
  };
  const Case cases[] = {
      {"prehashed", package, prehashed, key, ""},
      {"legacy, as minisign still accepts it", package, legacy, key, ""},
      {"CRLF line ends", package, with_crlf(prehashed), key, ""},
      {"a flipped bit in the package", flipped_package, prehashed, key,
       "the update package does not match its signature"},
      {"a flipped bit in the legacy package", flipped_package, legacy, key,
       "the update package does not match its signature"},
      {"a flipped bit in the signature", package, flip_in_line(prehashed, 1, 40), key,
       "the update package does not match its signature"},
      {"a flipped bit in the global signature", package, flip_in_line(prehashed, 3), key,
       "the trusted comment of the update signature does not match its signature"},
      {"a changed trusted comment", package, trusted_changed, key,
       "the trusted comment of the update signature does not match its signature"},
      {"truncated file", package, prehashed.substr(0, prehashed.find("trusted comment")), key,
       "the update signature is not a minisign signature file"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(verify_text(c.data, c.signature, c.key), c.expected) << c.name;
}

TEST_F(Minisign, RefusesAnotherKeyAndBadEncodings) {
  const std::string package = "package bytes";
  const std::string by_other = other_->sign(package);
  auto other_key = parse_public_key(other_->public_key_base64());
  auto own_key = parse_public_key(signer_->public_key_base64());
  ASSERT_TRUE(other_key.ok());
  ASSERT_TRUE(own_key.ok());
  EXPECT_EQ(verify_text(package, by_other, signer_->public_key_base64()),
            "the update was signed with key " + key_id_text(other_key->key_id) +
                ", not with the update public key " + key_id_text(own_key->key_id));

  auto undecodable = parse_signature("not base64 at all!");
  ASSERT_FALSE(undecodable.ok());
  EXPECT_EQ(undecodable.error().text.rfind("The signature not base64 at all! ", 0), 0u)
      << undecodable.error().text;
  EXPECT_NE(undecodable.error().text.find("base64"), std::string::npos);

  for (const char* key : {"", "%%%", "dW50cnVzdGVkIGNvbW1lbnQ6IHgKYWJj"})
    EXPECT_FALSE(parse_public_key(key).ok()) << key;
}

// The id is read as a little-endian number and printed in upper-case hexadecimal. A lone 0x01 in
// the first byte gives "1", while 0x10 in the last byte gives a 1 followed by fifteen zeros. An id
// of zero still prints one digit.
TEST(MinisignKeyId, PrintsWithoutLeadingZeros) {
  const struct {
    KeyId id;  // last byte first in the text
    const char* text;
  } cases[] = {
      {{0xDC, 0x32, 0x50, 0x5C, 0x88, 0xFC, 0x4F, 0x04}, "44FFC885C5032DC"},
      {{0xDC, 0x32, 0x50, 0x5C, 0x88, 0xFC, 0x4F, 0x00}, "4FFC885C5032DC"},
      {{0, 0, 0, 0, 0, 0, 0, 0x10}, "1000000000000000"},
      {{0x01, 0, 0, 0, 0, 0, 0, 0}, "1"},
      {{0, 0, 0, 0, 0, 0, 0, 0}, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(key_id_text(c.id), c.text);
}

TEST_F(Minisign, KeyIdReadsLikeMinisignPrintsIt) {
  std::ifstream file(signer_->dir() + "/key.pub");
  std::string comment;
  std::getline(file, comment);
  auto key = parse_public_key(signer_->public_key_base64());
  ASSERT_TRUE(key.ok()) << key.error().text;
  EXPECT_EQ(comment, "untrusted comment: minisign public key " + key_id_text(key->key_id));
}

TEST(SystemInstall, ExitStatusTexts) {
  struct Case {
    int status;
    const char* errors;
    const char* expected;  // null: success
  };
  const Case cases[] = {
      {0, "", nullptr},
      {126, "", "Authentication failed or was cancelled"},
      {127, "Error executing command as another user: Not authorized\n",
       "Authentication failed or was cancelled"},
      {127, "Error executing command as another user: No authentication agent found.\n",
       "The update needs administrator rights, but no authentication agent is running to ask for "
       "them. Start your desktop's polkit authentication agent and try again."},
      {100, "Reading package lists...\nE: Unable to locate package\n",
       "the package manager could not install the update (exit status 100): E: Unable to locate "
       "package"},
      {1, "", "the package manager could not install the update (exit status 1)"},
  };
  for (const auto& c : cases) {
    auto outcome = system_install_outcome(c.status, c.errors);
    if (!c.expected)
      EXPECT_TRUE(outcome) << c.status;
    else
      EXPECT_EQ(outcome ? "" : outcome.error().text, c.expected) << c.status;
  }
  using Args = std::vector<std::string>;
  EXPECT_EQ(system_install_command("/usr/bin/pkexec", "deb", "/tmp/x/p.deb", false),
            (Args{"/usr/bin/pkexec", "/usr/bin/apt-get", "install", "-y", "/tmp/x/p.deb"}));
  EXPECT_EQ(system_install_command("/usr/bin/pkexec", "rpm", "/tmp/x/p.rpm", true),
            (Args{"/usr/bin/pkexec", "/usr/bin/dnf", "install", "-y", "/tmp/x/p.rpm"}));
  EXPECT_EQ(system_install_command("/usr/bin/pkexec", "rpm", "/tmp/x/p.rpm", false),
            (Args{"/usr/bin/pkexec", "/usr/bin/rpm", "-U", "--replacepkgs", "/tmp/x/p.rpm"}));
}

// Binary mode keeps the bytes as they are, and a file that cannot be opened reads as an empty
// string.
std::string read_all(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(ImageInstall, ReplacesInPlaceKeepingTheMode) {
  const torvane::testing::ScratchDir dir("torvane-updater-XXXXXX");
  const fs::path image = dir.path() / "torvane";
  std::ofstream(image) << "old program";
  fs::permissions(image, fs::perms(0751));
  ASSERT_TRUE(replace_file_atomically(image, "new program"));
  EXPECT_EQ(read_all(image), "new program");
  struct stat after {};
  ASSERT_EQ(::stat(image.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0751u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "nothing is left beside the image";

  auto missing = replace_file_atomically(dir.path() / "absent", "x");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().text.find("cannot read the installed program"), std::string::npos);
  auto folder = replace_file_atomically(dir.path(), "x");
  ASSERT_FALSE(folder);
  EXPECT_NE(folder.error().text.find("is not a regular file"), std::string::npos);
}

// The kind is looked up relative to the program: for bin/torvane it is read from
// lib/torvane/package-kind beside the bin directory. The executable itself is never created here,
// so only its path counts.
TEST(ImageInstall, ReadsTheRecordedPackageKind) {
  const torvane::testing::ScratchDir dir("torvane-updater-XXXXXX");
  fs::create_directories(dir.path() / "bin");
  fs::create_directories(dir.path() / "lib/torvane");
  const fs::path executable = dir.path() / "bin/torvane";
  // No kind file has been written yet, and that reads as unpackaged, not as an error.
  EXPECT_EQ(recorded_package_kind(executable), "");
  // A trailing line end is ignored, and a kind that the updater does not know, such as "snap", is
  // treated like an empty one.
  for (auto [recorded, read] : {std::pair{"deb\n", "deb"},
                                {"rpm", "rpm"},
                                {"appimage\n", "appimage"},
                                {"snap\n", ""},
                                {"", ""}}) {
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read. Each pass truncates what the previous one wrote.
    std::ofstream(dir.path() / "lib/torvane/package-kind") << recorded;
    EXPECT_EQ(recorded_package_kind(executable), read) << recorded;
  }
}

TEST(UpdaterSettings, BuiltInAndOverride) {
  auto built_in = load_updater_settings(nullptr);
  ASSERT_TRUE(built_in.ok()) << built_in.error();
  EXPECT_EQ(built_in->manifest_url.rfind("https://", 0), 0u);

  auto parsed =
      parse_updater_settings(R"({"manifestUrl":"https://x.test/m.json","publicKey":"k"})");
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(parsed->manifest_url, "https://x.test/m.json");
  EXPECT_EQ(parsed->public_key, "k");
  const std::pair<const char*, const char*> refused[] = {
      {"", "the updater settings are not a JSON object"},
      {"[]", "the updater settings are not a JSON object"},
      {R"({"manifestUrl":"x"})", "the updater settings have no text `publicKey`"},
      {R"({"manifestUrl":1,"publicKey":""})", "the updater settings have no text `manifestUrl`"},
      {R"({"manifestUrl":"x","publicKey":"k","caFile":3})",
       "the updater settings' `caFile` is not a text"},
  };
  for (auto [bad, text] : refused) {
    auto settings = parse_updater_settings(bad);
    ASSERT_FALSE(settings.ok()) << bad;
    EXPECT_EQ(settings.error(), text) << bad;
  }
  auto unreadable = load_updater_settings("/nonexistent/updater.json");
  ASSERT_FALSE(unreadable.ok());
  EXPECT_EQ(unreadable.error(), "cannot read the updater settings in /nonexistent/updater.json");
}

}  // namespace
}  // namespace torvane::updater

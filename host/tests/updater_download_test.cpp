// Check, download, verify and install through the updater against a libsoup server on loopback
// over TLS (trusted through a throw-away CA), with packages signed by the minisign tool.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "support/http_test_ca.hpp"
#include "support/http_test_server.hpp"
#include "support/minisign_tool.hpp"
#include "support/scratch_dir.hpp"
#include "updater/update_service.hpp"
#include "updater/updater.hpp"

namespace torvane::updater {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using torvane::testing::base64;
using torvane::testing::MinisignTool;
using torvane::testing::TestServer;

// Runs the main loop until `done` holds a value (or 20 s pass).
template <class T>
void run_until(const std::optional<T>& done) {
  const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  while (!done && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
}

UpdaterSettings settings(std::string manifest_url, std::string public_key) {
  UpdaterSettings settings;
  settings.manifest_url = std::move(manifest_url);
  settings.public_key = std::move(public_key);
  return settings;
}

// Reads in binary mode so that packages compare byte for byte. A file that cannot be opened yields
// an empty string, which then fails the caller's comparison.
std::string read_all(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

class UpdaterDownload : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    certificates_ = torvane::testing::TestCertificates::create(error);
    ASSERT_NE(certificates_, nullptr) << error;
    signer_ = MinisignTool::create(error);
    ASSERT_NE(signer_, nullptr) << error;
    stranger_ = MinisignTool::create(error);
    ASSERT_NE(stranger_, nullptr) << error;
  }
  // The holders are static, so without these resets the key pairs and certificates would live
  // until the process exits.
  static void TearDownTestSuite() {
    certificates_.reset();
    signer_.reset();
    stranger_.reset();
  }

  void SetUp() override {
    g_autoptr(GError) error = nullptr;
    // This database trusts the throw-away CA. An updater that is not given it falls back to system
    // trust and cannot connect to the test server.
    database_ = g_tls_file_database_new(certificates_->ca_file().c_str(), &error);
    ASSERT_NE(database_, nullptr) << error->message;
    // The server gets a plain pointer to the certificates, which stay owned by the suite and
    // outlive each server.
    server_.emplace(certificates_.get());
    ASSERT_FALSE(scratch_.path().empty());
    // The installed program is a small script, and its mode of 0755 is what the install test
    // expects to find again after replacement.
    std::ofstream(image_) << "#!/bin/sh\necho 0.1.0\n";
    fs::permissions(image_, fs::perms(0755));
  }
  // The updater goes first, since it was set up with the server's address and the database.
  // GoogleTest also runs this after a failed SetUp, and g_clear_object does nothing when the
  // pointer is still null.
  void TearDown() override {
    updater_.reset();
    server_.reset();
    g_clear_object(&database_);
  }

  // Publishes `package` signed by `by` under /pkg and a manifest naming it under /latest.json.
  void publish(const std::string& package, const MinisignTool& by, bool announce_length = true) {
    // The whole signature file is Base64-encoded again, as the manifest carries it in one string
    // field.
    const std::string signature = base64(by.sign(package));
    // The handler runs after publish() has returned, so it holds its own copy of the signature. It
    // builds the manifest for each request and reads the server's origin at that moment.
    server_->route("/latest.json", [this, signature](SoupServerMessage* m) {
      const Json manifest = {
          {"version", "0.2.0"},
          {"notes", "Faster"},
          {"platforms",
           {{"linux-x86_64", {{"url", server_->origin() + "/pkg"}, {"signature", signature}}}}}};
      TestServer::answer(m, 200, manifest.dump(), "application/json");
    });
    // With chunked encoding no Content-Length is sent, so the client cannot know the size in
    // advance. The body then has to be marked complete, or the server would keep waiting for
    // further chunks.
    server_->route("/pkg", [package, announce_length](SoupServerMessage* m) {
      if (!announce_length)
        soup_message_headers_set_encoding(soup_server_message_get_response_headers(m),
                                          SOUP_ENCODING_CHUNKED);
      TestServer::answer(m, 200, package, "application/octet-stream");
      if (!announce_length) soup_message_body_complete(soup_server_message_get_response_body(m));
    });
  }

  // Emplacing destroys the previous updater together with any update it had found. The configured
  // key is that of signer_, so a package signed by stranger_ must be refused.
  void make_updater(std::string manifest_path = "/latest.json") {
    UpdaterEnvironment environment;
    environment.program = {"0.1.0", "linux", "x86_64", ""};
    // An empty kind stands for an unpackaged program, whose image file is replaced directly
    // instead of going through a package manager.
    environment.target = {"", image_};
    environment.tls_database = database_;
    updater_.emplace(settings(server_->origin() + manifest_path, signer_->public_key_base64()),
                     std::move(environment));
  }

  glib::Result<Json, Failure> check() {
    std::optional<glib::Result<Json, Failure>> result;
    updater_->check([&](glib::Result<Json, Failure> outcome) { result = std::move(outcome); });
    run_until(result);
    return result ? *result : fail("test: no answer");
  }

  // Installs the update of `record`; the download events land in `events`.
  glib::Result<void, Failure> install(const Json& record, std::vector<Json>& events) {
    std::optional<glib::Result<void, Failure>> result;
    updater_->download_and_install(
        record.at("rid").get<std::uint64_t>(), [&](const Json& event) { events.push_back(event); },
        [&](glib::Result<void, Failure> outcome) { result = std::move(outcome); });
    run_until(result);
    return result ? *result : fail("test: no answer");
  }

  static std::unique_ptr<torvane::testing::TestCertificates> certificates_;
  static std::unique_ptr<MinisignTool> signer_;
  static std::unique_ptr<MinisignTool> stranger_;
  // Holds one reference, released in TearDown.
  GTlsDatabase* database_ = nullptr;
  std::optional<TestServer> server_;
  std::optional<Updater> updater_;
  // Members are initialised in declaration order, so scratch_ has to stay above dir_, and dir_
  // above image_.
  const torvane::testing::ScratchDir scratch_{"torvane-update-XXXXXX"};
  const fs::path dir_ = scratch_.path();
  const fs::path image_ = dir_ / "torvane";
};

std::unique_ptr<torvane::testing::TestCertificates> UpdaterDownload::certificates_;
std::unique_ptr<MinisignTool> UpdaterDownload::signer_;
std::unique_ptr<MinisignTool> UpdaterDownload::stranger_;

std::string text_of(const glib::Result<Json, Failure>& outcome) {
  return outcome ? outcome.value().dump() : outcome.error().text;
}

std::string text_of(const glib::Result<void, Failure>& outcome) {
  return outcome ? "installed" : outcome.error().text;
}

TEST_F(UpdaterDownload, FindsDownloadsVerifiesAndInstallsASignedRelease) {
  const std::string release(200'000, 'r');  // several chunks
  for (bool announce_length : {true, false}) {
    SCOPED_TRACE(announce_length ? "with Content-Length" : "without Content-Length");
    publish(release, *signer_, announce_length);
    make_updater();
    auto found = check();
    ASSERT_TRUE(found.ok()) << text_of(found);
    const Json record = found.value();
    EXPECT_EQ(record.at("currentVersion"), "0.1.0");
    EXPECT_EQ(record.at("version"), "0.2.0");
    EXPECT_EQ(record.at("body"), "Faster");
    EXPECT_FALSE(record.contains("date"));
    EXPECT_EQ(record.at("rawJson").at("version"), "0.2.0");

    std::vector<Json> events;
    ASSERT_EQ(text_of(install(record, events)), "installed");
    EXPECT_EQ(read_all(image_), release);
    struct stat after {};
    ASSERT_EQ(::stat(image_.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0755u);

    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(
        events.front(),
        (Json{{"event", "Started"},
              {"data", {{"contentLength", announce_length ? Json(release.size()) : Json()}}}}));
    EXPECT_EQ(events.back(), (Json{{"event", "Finished"}, {"data", nullptr}}));
    std::size_t received = 0;
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
      EXPECT_EQ(events[i].at("event"), "Progress");
      received += events[i].at("data").at("chunkLength").get<std::size_t>();
    }
    EXPECT_EQ(received, release.size());

    // Installed: the resource id is spent.
    events.clear();
    EXPECT_EQ(text_of(install(record, events)),
              "no update is waiting under resource id " + record.at("rid").dump());
    std::ofstream(image_) << "#!/bin/sh\necho 0.1.0\n";
  }
}

TEST_F(UpdaterDownload, RefusesPackagesThatDoNotVerifyBeforeInstalling) {
  const std::string original = read_all(image_);
  struct Case {
    const char* name;
    const MinisignTool* signer;
    bool tamper;
    const char* expected_start;
  };
  const Case cases[] = {
      {"signed with another key", stranger_.get(), false, "the update was signed with key "},
      {"tampered after signing", signer_.get(), true,
       "the update package does not match its signature"},
  };
  for (const auto& c : cases) {
    const std::string release = "#!/bin/sh\necho 0.2.0\n";
    publish(release, *c.signer);
    if (c.tamper)
      server_->route("/pkg", [](SoupServerMessage* m) {
        TestServer::answer(m, 200, "#!/bin/sh\necho evil\n", "application/octet-stream");
      });
    make_updater();
    auto found = check();
    ASSERT_TRUE(found.ok()) << c.name << ": " << text_of(found);
    std::vector<Json> events;
    const std::string failure = text_of(install(found.value(), events));
    EXPECT_EQ(failure.rfind(c.expected_start, 0), 0u) << c.name << ": " << failure;
    EXPECT_EQ(events.back().at("event"), "Finished") << c.name << ": downloaded in full first";
    EXPECT_EQ(read_all(image_), original) << c.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << c.name;
  }
}

TEST_F(UpdaterDownload, CheckAndDownloadFailures) {
  server_->route("/204", [](SoupServerMessage* m) { TestServer::answer(m, 204); });
  server_->route("/equal", [](SoupServerMessage* m) {
    TestServer::answer(m, 200, R"({"version":"0.1.0","url":"https://x.test/p","signature":"s"})");
  });
  server_->route("/hop", [this](SoupServerMessage* m) {
    soup_message_headers_replace(soup_server_message_get_response_headers(m), "Location",
                                 (server_->origin() + "/204").c_str());
    TestServer::answer(m, 302);
  });
  server_->route("/plain", [this](SoupServerMessage* m) {
    soup_message_headers_replace(soup_server_message_get_response_headers(m), "Location",
                                 "http://127.0.0.1:1/latest.json");
    TestServer::answer(m, 302);
  });
  server_->route("/loop", [](SoupServerMessage* m) {
    soup_message_headers_replace(soup_server_message_get_response_headers(m), "Location", "/loop");
    TestServer::answer(m, 302);
  });
  server_->route("/missing-package", [this](SoupServerMessage* m) {
    const Json manifest = {
        {"version", "0.2.0"}, {"url", server_->origin() + "/gone"}, {"signature", "c2ln"}};
    TestServer::answer(m, 200, manifest.dump());
  });
  struct Case {
    const char* path;
    std::string expected;
  };
  const Case cases[] = {
      {"/204", "null"},
      {"/equal", "null"},
      {"/hop", "null"},
      {"/absent", "Could not fetch a valid release JSON from the remote"},
      {"/plain", "the release server redirected to an address that is not https"},
      {"/loop", "the release server redirected too many times"},
  };
  for (const auto& c : cases) {
    make_updater(c.path);
    EXPECT_EQ(text_of(check()), c.expected) << c.path;
  }

  make_updater("/missing-package");
  auto found = check();
  ASSERT_TRUE(found.ok()) << text_of(found);
  std::vector<Json> events;
  EXPECT_EQ(text_of(install(found.value(), events)),
            "Download request failed with status: 404 Not Found");
  EXPECT_TRUE(events.empty());
}

TEST_F(UpdaterDownload, UntrustedServerAndMissingSettings) {
  publish("x", *signer_);
  UpdaterEnvironment environment;
  environment.program = {"0.1.0", "linux", "x86_64", ""};
  environment.target = {"", image_};  // system trust: the throw-away CA is unknown
  updater_.emplace(settings(server_->origin() + "/latest.json", signer_->public_key_base64()),
                   environment);
  auto untrusted = check();
  ASSERT_FALSE(untrusted.ok());
  EXPECT_TRUE(server_->requests().empty()) << "nothing was sent over an unverified connection";

  updater_.emplace(settings("", signer_->public_key_base64()), environment);
  EXPECT_EQ(text_of(check()), "null");
  updater_.emplace(settings(server_->origin() + "/latest.json", ""), environment);
  EXPECT_EQ(text_of(check()), "no update public key is configured");
}

// The bridge side: argument texts, and a system package kind handed to the privilege prompt,
// whose refusal reads as the user expects. A stand-in for pkexec records its arguments.
TEST_F(UpdaterDownload, SystemPackageGoesThroughThePrivilegePrompt) {
  const fs::path fake_pkexec = dir_ / "pkexec";
  const fs::path recorded = dir_ / "argv";
  std::ofstream(fake_pkexec) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << recorded.string()
                             << "'\ncp \"$4\" '" << (dir_ / "received").string()
                             << "'\nexit ${FAKE_PKEXEC_STATUS:-0}\n";
  fs::permissions(fake_pkexec, fs::perms(0755));
  const std::string release = "!<arch>\ndebian-binary";
  publish(release, *signer_);

  for (auto [status, expected] :
       {std::pair{"126", "Authentication failed or was cancelled"}, std::pair{"0", "installed"}}) {
    g_setenv("FAKE_PKEXEC_STATUS", status, TRUE);
    UpdaterEnvironment environment;
    environment.program = {"0.1.0", "linux", "x86_64", "deb"};
    environment.target = {"deb", image_};
    environment.tls_database = database_;
    environment.pkexec = fake_pkexec.string();
    updater_.emplace(settings(server_->origin() + "/latest.json", signer_->public_key_base64()),
                     std::move(environment));
    auto found = check();
    ASSERT_TRUE(found.ok()) << text_of(found);
    std::vector<Json> events;
    EXPECT_EQ(text_of(install(found.value(), events)), expected) << status;
    EXPECT_EQ(read_all(recorded).substr(0, 25), "/usr/bin/apt-get\ninstall\n");
    EXPECT_EQ(read_all(dir_ / "received"), release);
    EXPECT_EQ(read_all(image_), "#!/bin/sh\necho 0.1.0\n") << "the image is left alone";
  }
  g_unsetenv("FAKE_PKEXEC_STATUS");
}

TEST_F(UpdaterDownload, ServiceChecksItsArguments) {
  bridge::CommandRegistry registry;
  UpdateService service(std::make_shared<bridge::PageTarget>());
  service.register_operations(registry);
  const bridge::CapabilitySet granted = {"updater.check", "updater.download_and_install"};
  auto call = [&](std::string_view name, const Json& args) {
    std::optional<bridge::Reply> outcome;
    registry.dispatch(granted, name, args, [&](bridge::Reply o) { outcome = std::move(o); });
    run_until(outcome);
    if (!outcome) return std::string("no answer");
    return outcome->ok() ? std::string() : outcome->error();
  };
  EXPECT_EQ(call("updater.check", Json::object()), "the update service is not ready");
  service.start(settings("", ""), {});
  EXPECT_EQ(call("updater.check", Json::object()), "");
  EXPECT_EQ(call("updater.download_and_install", {{"onEvent", {{"__channel__", 1u}}}}),
            "invalid args `rid` for command `updater.download_and_install`: command "
            "updater.download_and_install missing required key rid");
  EXPECT_EQ(
      call("updater.download_and_install", {{"rid", "1"}, {"onEvent", {{"__channel__", 1u}}}}),
      "invalid args `rid` for command `updater.download_and_install`: expected a resource id");
  EXPECT_EQ(
      call("updater.download_and_install", {{"rid", 1}, {"onEvent", 5}}),
      "invalid args `onEvent` for command `updater.download_and_install`: expected a channel");
  EXPECT_EQ(call("updater.download_and_install", {{"rid", 7}, {"onEvent", {{"__channel__", 1u}}}}),
            "no update is waiting under resource id 7");
}

}  // namespace
}  // namespace torvane::updater

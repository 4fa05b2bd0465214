// Token commands against a real gnome-keyring whose login keyring is locked: run inside
// headless-session.sh --keyring. The unlock prompt is the test's own prompter (vault_prompter.hpp),
// which cancels it or leaves it unanswered.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "vault_driver.hpp"
#include "vault_prompter.hpp"

namespace torvane::vault::testing {
namespace {

constexpr const char* kLogin = "/org/freedesktop/secrets/collection/login";
constexpr const char* kPassword = "torvane-test";  // headless-session.sh's throw-away password

GVariant* call_secrets(GDBusConnection* bus, const char* path, const char* interface,
                       const char* method, GVariant* parameters) {
  g_autoptr(GError) error = nullptr;
  GVariant* reply =
      g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", path, interface, method,
                                  parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  EXPECT_NE(reply, nullptr) << method << ": " << (error ? error->message : "");
  return reply;
}

void lock_login() {
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  const char* collections[] = {kLogin, nullptr};
  g_autoptr(GVariant) locked =
      call_secrets(bus, "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "Lock",
                   g_variant_new("(^ao)", collections));
}

// What a desktop session does at log-in: hands the keyring its password, no prompt involved.
void unlock_login() {
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  g_autoptr(GVariant) opened =
      call_secrets(bus, "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "OpenSession",
                   g_variant_new("(sv)", "plain", g_variant_new_string("")));
  if (!opened) return;
  const char* session = nullptr;
  g_autoptr(GVariant) output = nullptr;
  g_variant_get(opened, "(v&o)", &output, &session);
  GVariant* master =
      g_variant_new("(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
                    g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, kPassword, strlen(kPassword), 1),
                    "text/plain");
  g_autoptr(GVariant) unlocked = call_secrets(
      bus, "/org/freedesktop/secrets", "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
      "UnlockWithMasterPassword", g_variant_new("(o@(oayays))", kLogin, master));
  g_autoptr(GVariant) closed =
      call_secrets(bus, session, "org.freedesktop.Secret.Session", "Close", nullptr);
}

const Rejection kLocked{"locked", "Platform secure storage failure: the keychain is locked"};

class LockedKeychain : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& user : users_) {
      ASSERT_TRUE(driver_.call("set_token", {{"service", user}, {"token", "stored-" + user}}).ok());
    }
    lock_login();
  }
  void TearDown() override {
    unlock_login();
    for (const std::string& user : users_) driver_.call("delete_token", {{"service", user}});
  }

  // The tokens as the keychain holds them once unlocked again.
  std::vector<std::string> stored() {
    unlock_login();
    std::vector<std::string> tokens;
    for (const std::string& user : users_) {
      Reply read = driver_.call("get_token", {{"service", user}});
      tokens.push_back(read.ok() ? read.value().json.get<std::string>() : rejection(read).kind);
    }
    return tokens;
  }

  std::vector<std::string> stored_at_start() {
    std::vector<std::string> tokens;
    for (const std::string& user : users_) tokens.push_back("stored-" + user);
    return tokens;
  }

  const std::string name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::vector<std::string> users_{name_ + "-vercel", name_ + "-render", name_ + "-resend",
                                        name_ + "-koyeb", name_ + "-github"};
  VaultDriver driver_;
};

// The start-up reads and the document's five reads arrive together: the first raises the unlock
// prompt, and once that is cancelled everything queued meanwhile answers "locked" without
// raising another. A request sent after the answer asks again: the page's "Desbloquear".
TEST_F(LockedKeychain, OneCancelledPromptAnswersEveryQueuedRequest) {
  FakePrompter prompter(FakePrompter::Answer::cancel);
  ASSERT_TRUE(prompter.owns_name());
  VaultDriver driver;
  driver.read_ahead(users_);
  std::vector<Call> reads;
  for (const std::string& user : users_) reads.push_back({"get_token", {{"service", user}}});
  reads.push_back({"set_token", {{"service", users_[0]}, {"token", "typed"}}});
  for (const Reply& answer : driver.call_all(reads)) EXPECT_EQ(rejection(answer), kLocked);
  EXPECT_EQ(prompter.prompts(), 1);

  EXPECT_EQ(rejection(driver.call("set_token", {{"service", users_[0]}, {"token", "typed"}})),
            kLocked);
  EXPECT_EQ(prompter.prompts(), 2);
  EXPECT_EQ(stored(), stored_at_start());
}

// Writing over and removing an entry of a locked keychain that stays locked change nothing, and
// each says so with its kind; the entry is still there once the keychain is unlocked.
TEST_F(LockedKeychain, RefusedWriteAndRemovalLeaveTheEntry) {
  FakePrompter prompter(FakePrompter::Answer::cancel);
  ASSERT_TRUE(prompter.owns_name());
  EXPECT_EQ(rejection(driver_.call("set_token", {{"service", users_[1]}, {"token", "new"}})),
            kLocked);
  EXPECT_EQ(rejection(driver_.call("delete_token", {{"service", users_[2]}})), kLocked);
  EXPECT_EQ(prompter.prompts(), 2);
  EXPECT_EQ(stored(), stored_at_start());

  // Unlocked, the same requests go through.
  ASSERT_TRUE(driver_.call("set_token", {{"service", users_[1]}, {"token", "new"}}).ok());
  ASSERT_TRUE(driver_.call("delete_token", {{"service", users_[2]}}).ok());
  std::vector<std::string> expected = stored_at_start();
  expected[1] = "new";
  expected[2] = "no_entry";
  EXPECT_EQ(stored(), expected);
}

// A prompt left open does not hold the card (and the requests behind it) for good: past the wait
// they answer "locked", and one sent meanwhile raises no second prompt. The prompt stays up for
// the user; what the requests would have done when it closes is left undone, and the queue then
// moves on.
TEST_F(LockedKeychain, PromptLeftOpenAnswersLockedAfterTheWaitAndLeavesTheKeychainAlone) {
  FakePrompter prompter(FakePrompter::Answer::leave_open);
  ASSERT_TRUE(prompter.owns_name());
  VaultDriver driver(std::chrono::milliseconds(300));
  const Rejection unanswered{"locked",
                             "Platform secure storage failure: the keychain is locked and its "
                             "unlock prompt was not answered in time"};
  for (const Reply& answer :
       driver.call_all({{"set_token", {{"service", users_[3]}, {"token", "typed"}}},
                        {"get_token", {{"service", users_[4]}}}})) {
    EXPECT_EQ(rejection(answer), unanswered);
  }
  EXPECT_EQ(rejection(driver.call("set_token", {{"service", users_[3]}, {"token", "typed"}})),
            unanswered);
  EXPECT_EQ(prompter.prompts(), 1);
  EXPECT_TRUE(prompter.prompting());

  // Unlocked meanwhile (at the desktop's log-in, say), then the forgotten prompt is closed.
  unlock_login();
  prompter.cancel_open_prompt();
  while (prompter.prompting()) g_main_context_iteration(nullptr, TRUE);
  ASSERT_TRUE(driver.call("set_token", {{"service", users_[4]}, {"token", "after"}}).ok());
  std::vector<std::string> expected = stored_at_start();
  expected[4] = "after";
  EXPECT_EQ(stored(), expected);
  EXPECT_EQ(prompter.prompts(), 1);
}

}  // namespace
}  // namespace torvane::vault::testing

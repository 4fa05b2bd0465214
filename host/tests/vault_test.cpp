// Token commands against a real Secret Service: run inside headless-session.sh --keyring, which
// starts an unlocked gnome-keyring on a private session bus. secret-tool stands in for the other
// keychain clients a user may have.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "vault/keychain_entry.hpp"
#include "vault_driver.hpp"

namespace torvane::vault::testing {
namespace {

// `status` is the tool's exit status, or -1 when the process could not be started or talked to; in
// that case `out` holds GLib's error message instead of the tool's output.
struct ToolRun {
  int status;
  std::string out;
};

// Runs secret-tool with `input` on its standard input (bytes, not necessarily UTF-8). Its search
// prints the attributes on standard error, hence `with_stderr`.
ToolRun secret_tool(const std::vector<std::string>& args, const std::string& input = {},
                    bool with_stderr = false) {
  // The array borrows its pointers from `args`, so those strings must stay alive and unchanged
  // until the process is spawned. GLib finds the end of the list by the null pointer pushed last.
  std::vector<const char*> argv{"secret-tool"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GSubprocess) process = g_subprocess_newv(
      argv.data(),
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                    (with_stderr ? G_SUBPROCESS_FLAGS_STDERR_MERGE : 0)),
      &error);
  if (process == nullptr) return {-1, error->message};
  // The length is passed explicitly, so NUL or non-UTF-8 bytes reach the tool unchanged and no
  // newline is added to a secret.
  g_autoptr(GBytes) stdin_bytes = g_bytes_new(input.data(), input.size());
  g_autoptr(GBytes) stdout_bytes = nullptr;
  // Blocks until the input is written, its pipe closed and the tool has exited. A true result only
  // means the exchange worked: a tool that found nothing also gets here, which is why the exit
  // status is read separately.
  if (!g_subprocess_communicate(process, stdin_bytes, nullptr, &stdout_bytes, nullptr, &error)) {
    return {-1, error->message};
  }
  gsize size = 0;
  auto* data = static_cast<const char*>(g_bytes_get_data(stdout_bytes, &size));
  return {g_subprocess_get_exit_status(process), std::string(data, size)};
}

// Flat name, value pairs as secret-tool expects them. The `service` argument of the token commands
// ends up as the `username` attribute, while the `service` attribute is the constant.
// `application` is left out, so the query matches items whichever client stored them.
std::vector<std::string> entry_attributes(const std::string& user) {
  return {"service", kServiceName, "username", user, "target", kTarget};
}

ToolRun lookup(const std::string& user) {
  std::vector<std::string> args{"lookup"};
  for (const std::string& a : entry_attributes(user)) args.push_back(a);
  return secret_tool(args);
}

// `secret-tool search --all` prints one "[/object/path]" header per item, then its fields.
std::vector<std::string> search_lines(const std::string& user) {
  // Without `--all` the tool stops at one match, and duplicates could not be counted.
  std::vector<std::string> args{"search", "--all"};
  for (const std::string& a : entry_attributes(user)) args.push_back(a);
  std::istringstream out(secret_tool(args, {}, true).out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  return lines;
}

// Two matching items give two header lines and so 2; a search without a match prints no header and
// gives 0.
int item_count(const std::vector<std::string>& lines) {
  int count = 0;
  for (const std::string& line : lines) count += line.starts_with("[/") ? 1 : 0;
  return count;
}

// The secret goes in through standard input. Storing again with the same attributes replaces the
// item, while a differing extra attribute makes a second one. ASSERT_EQ needs a void function, and
// its failure leaves only this helper, not the calling test.
void store_with_tool(const std::string& user, const std::string& secret,
                     const std::vector<std::string>& extra_attributes = {}) {
  std::vector<std::string> args{"store", "--label=stored by another client"};
  for (const std::string& a : entry_attributes(user)) args.push_back(a);
  for (const std::string& a : extra_attributes) args.push_back(a);
  ASSERT_EQ(secret_tool(args, secret).status, 0);
}

constexpr const char* kNoEntry = "No matching entry found in secure storage";
const Rejection kNoEntryRejection{"no_entry", kNoEntry};

class VaultTest : public ::testing::Test {
 protected:
  // Every test owns its keychain entries: the keyring lives for the whole test binary.
  std::string user_ =
      std::string("test-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // GoogleTest builds a new fixture for each test, so no read held by one test's vault can answer
  // another's, even though the keyring is shared.
  VaultDriver driver_;

  Reply get() { return driver_.call("get_token", {{"service", user_}}); }
  Reply set(const std::string& token) {
    return driver_.call("set_token", {{"service", user_}, {"token", token}});
  }
  Reply remove() { return driver_.call("delete_token", {{"service", user_}}); }
};

TEST_F(VaultTest, StoresReadsReplacesAndRemovesOneItemByteForByte) {
  const std::string padded = "  tok\ten with blanks \n";
  ASSERT_TRUE(set(padded).ok());
  EXPECT_EQ(get().value().json, padded);

  Reply replaced = set("second");
  ASSERT_TRUE(replaced.ok());
  EXPECT_TRUE(replaced.value().json.is_null());
  EXPECT_EQ(get().value().json, "second");

  std::vector<std::string> lines = search_lines(user_);
  EXPECT_EQ(item_count(lines), 1);
  const std::string label = "label = torvane-vault v" TORVANE_VERSION
                            " for target 'default', service 'Torvane', user '" +
                            user_ + "'";
  EXPECT_NE(std::find(lines.begin(), lines.end(), label), lines.end());
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), std::string("attribute.application = ") + kApplication),
      lines.end());

  Reply removed = remove();
  ASSERT_TRUE(removed.ok()) << removed.error();
  EXPECT_TRUE(removed.value().json.is_null());
  EXPECT_EQ(item_count(search_lines(user_)), 0);
}

TEST_F(VaultTest, MissingEntryIsReportedForReadAndRemove) {
  for (const char* command : {"get_token", "delete_token"}) {
    EXPECT_EQ(rejection(driver_.call(command, {{"service", user_}})), kNoEntryRejection) << command;
  }
  EXPECT_EQ(item_count(search_lines(user_)), 0);
}

TEST_F(VaultTest, SharesEntriesWithOtherSecretServiceClients) {
  store_with_tool(user_, "from tool ");
  EXPECT_EQ(get().value().json, "from tool ");

  ASSERT_TRUE(set("from vault").ok());
  ToolRun seen = lookup(user_);
  EXPECT_EQ(seen.status, 0);
  EXPECT_EQ(seen.out, "from vault");
  EXPECT_EQ(item_count(search_lines(user_)), 1);

  ASSERT_TRUE(remove().ok());
  EXPECT_NE(lookup(user_).status, 0);
}

TEST_F(VaultTest, SeveralMatchingItemsAreRefusedAndLeftAlone) {
  ASSERT_TRUE(set("ours").ok());
  store_with_tool(user_, "theirs", {"application", "another-client"});

  for (const Call& call : std::vector<Call>{{"get_token", {{"service", user_}}},
                                            {"set_token", {{"service", user_}, {"token", "new"}}},
                                            {"delete_token", {{"service", user_}}}}) {
    const Rejection refused = rejection(driver_.call(call.command, call.args));
    EXPECT_EQ(refused.kind, "other") << call.command;
    EXPECT_TRUE(refused.message.starts_with("Entry is matched by 2 credendials: /"))
        << call.command << ": " << refused;
    EXPECT_EQ(refused.message.find("ours"), std::string::npos);
  }

  std::vector<std::string> mine{"lookup", "application", kApplication};
  std::vector<std::string> theirs{"lookup", "application", "another-client"};
  for (const std::string& a : entry_attributes(user_)) {
    mine.push_back(a);
    theirs.push_back(a);
  }
  EXPECT_EQ(secret_tool(mine).out, "ours");
  EXPECT_EQ(secret_tool(theirs).out, "theirs");
}

TEST_F(VaultTest, SecretThatIsNotUtf8IsRefused) {
  store_with_tool(user_, "\xff\xfe token");
  EXPECT_EQ(rejection(get()), (Rejection{"other", "Password cannot be UTF-8 encoded"}));
}

TEST_F(VaultTest, BadArgumentsAreRefusedBeforeTheKeychainIsTouched) {
  ASSERT_TRUE(set("kept").ok());
  std::string cut_short = user_ + std::string("\0other", 6);
  struct Case {
    Call call;
    std::string error;
  };
  std::vector<Case> cases{
      {{"get_token", Json::object()},
       "invalid args `service` for command `get_token`: command get_token missing required key "
       "service"},
      {{"delete_token", {{"service", 7}}},
       "invalid args `service` for command `delete_token`: invalid type: number, expected a "
       "string"},
      {{"set_token", {{"service", user_}}},
       "invalid args `token` for command `set_token`: command set_token missing required key "
       "token"},
      {{"set_token", {{"service", user_}, {"token", nullptr}}},
       "invalid args `token` for command `set_token`: command set_token missing required key "
       "token"},
      {{"set_token", {{"service", cut_short}, {"token", "lost"}}},
       "Attribute username is invalid: it contains a NUL character"},
      {{"delete_token", {{"service", cut_short}}},
       "Attribute username is invalid: it contains a NUL character"},
      {{"get_token", {{"service", user_}, {"account", 7}}},
       "invalid args `account` for command `get_token`: invalid type: number, expected a string"},
      {{"list_accounts", Json::object()},
       "invalid args `service` for command `list_accounts`: command list_accounts missing "
       "required key service"},
  };
  for (const char* account :
       {"", "Team", "team_a", "a/b", "a-very-long-account-id-that-runs-past-forty"}) {
    cases.push_back(
        {{"set_token", {{"service", user_}, {"account", account}, {"token", "x"}}},
         std::string("invalid args `account` for command `set_token`: ") + kAccountIdReason});
  }
  for (const Case& c : cases) {
    EXPECT_EQ(rejection(driver_.call(c.call.command, c.call.args)), (Rejection{"other", c.error}));
  }
  EXPECT_EQ(get().value().json, "kept");
}

TEST_F(VaultTest, AnswersInArrivalOrder) {
  std::vector<Reply> answers = driver_.call_all({
      {"set_token", {{"service", user_}, {"token", "one"}}},
      {"get_token", {{"service", user_}}},
      {"set_token", {{"service", user_}}},
      {"set_token", {{"service", user_}, {"token", "two"}}},
      {"get_token", {{"service", user_}}},
      {"delete_token", {{"service", user_}}},
      {"get_token", {{"service", user_}}},
  });
  ASSERT_EQ(answers.size(), 7u);
  EXPECT_TRUE(answers[0].ok());
  EXPECT_EQ(answers[1].value().json, "one");
  EXPECT_TRUE(rejection(answers[2]).message.starts_with("invalid args `token`"));
  EXPECT_TRUE(answers[3].ok());
  EXPECT_EQ(answers[4].value().json, "two");
  EXPECT_TRUE(answers[5].ok());
  EXPECT_EQ(rejection(answers[6]), kNoEntryRejection);
}

TEST_F(VaultTest, ReadAheadAnswersTheNextReadUnlessAWriteOrRemovalCameFirst) {
  struct Case {
    const char* name;
    std::vector<Call> before_read;  // sent after the read ahead, before the read
    const char* read;               // what the read answers; empty: no entry
  };
  const std::string other = user_ + "-other";
  const std::vector<Case> cases = {
      {"nothing between", {}, "ahead"},
      {"a write between", {{"set_token", {{"service", user_}, {"token", "written"}}}}, "written"},
      {"a removal between", {{"delete_token", {{"service", user_}}}}, ""},
      {"another service written", {{"set_token", {{"service", other}, {"token", "x"}}}}, "ahead"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_with_tool(user_, "ahead");
    VaultDriver driver;
    driver.read_ahead({user_});
    // Answers leave in queue order: once this one is back, the read ahead has finished.
    (void)driver.call("get_token", {{"service", other}});
    store_with_tool(user_, "changed by another client");
    std::vector<Call> calls = c.before_read;
    calls.push_back({"get_token", {{"service", user_}}});
    const Reply read = driver.call_all(calls).back();
    if (*c.read) {
      EXPECT_EQ(read.value().json, c.read);
    } else {
      EXPECT_EQ(rejection(read), kNoEntryRejection);
    }
    // The held read is used once: the next read asks the keychain.
    store_with_tool(user_, "asked again");
    EXPECT_EQ(driver.call("get_token", {{"service", user_}}).value().json, "asked again");
  }
  (void)driver_.call("delete_token", {{"service", user_}});
  (void)driver_.call("delete_token", {{"service", other}});
}

class AccountsTest : public VaultTest {
 protected:
  Reply get(const std::string& account) {
    return driver_.call("get_token", {{"service", user_}, {"account", account}});
  }
  Reply set(const std::string& account, const std::string& token) {
    return driver_.call("set_token", {{"service", user_}, {"account", account}, {"token", token}});
  }
  Reply remove(const std::string& account) {
    return driver_.call("delete_token", {{"service", user_}, {"account", account}});
  }
  std::vector<std::string> accounts() {
    Reply listed = driver_.call("list_accounts", {{"service", user_}});
    EXPECT_TRUE(listed.ok()) << listed.error();
    std::vector<std::string> ids;
    if (listed.ok()) {
      for (const Json& entry : listed.value().json) ids.push_back(entry.at("account"));
    }
    return ids;
  }
  using VaultTest::get;
  using VaultTest::remove;
  using VaultTest::set;
};

TEST_F(AccountsTest, AnItemStoredWithoutAnAccountIsTheFirstAccount) {
  // As versions before accounts stored it: the fixed attributes and nothing more.
  store_with_tool(user_, "stored before accounts");
  EXPECT_EQ(get().value().json, "stored before accounts");
  EXPECT_EQ(get(kFirstAccount).value().json, "stored before accounts");
  EXPECT_EQ(accounts(), std::vector<std::string>{kFirstAccount});

  ASSERT_TRUE(set(kFirstAccount, "replaced").ok());
  EXPECT_EQ(lookup(user_).out, "replaced");
  EXPECT_EQ(item_count(search_lines(user_)), 1);
  ASSERT_TRUE(remove().ok());
}

TEST_F(AccountsTest, ASecondAccountNeitherShadowsNorIsShadowedByTheFirst) {
  store_with_tool(user_, "personal");
  ASSERT_TRUE(set("team-a", "team token").ok());
  ASSERT_TRUE(set("0-client", "client token").ok());

  EXPECT_EQ(get().value().json, "personal");
  EXPECT_EQ(get("team-a").value().json, "team token");
  EXPECT_EQ(get("0-client").value().json, "client token");
  EXPECT_EQ(rejection(get("team-b")), kNoEntryRejection);
  EXPECT_EQ(accounts(), (std::vector<std::string>{kFirstAccount, "0-client", "team-a"}));

  // Writing the first account replaces its own item, not one of the others.
  ASSERT_TRUE(set("personal, again").ok());
  EXPECT_EQ(get("team-a").value().json, "team token");
  EXPECT_EQ(item_count(search_lines(user_)), 3);

  std::vector<std::string> lines = search_lines(user_);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "attribute.account = team-a"), lines.end());
  const std::string label = "label = torvane-vault v" TORVANE_VERSION
                            " for target 'default', service 'Torvane', user '" +
                            user_ + "', account 'team-a'";
  EXPECT_NE(std::find(lines.begin(), lines.end(), label), lines.end());

  ASSERT_TRUE(remove().ok());
  ASSERT_TRUE(remove("team-a").ok());
  ASSERT_TRUE(remove("0-client").ok());
}

TEST_F(AccountsTest, RemovingAnAccountRemovesOnlyItsItem) {
  ASSERT_TRUE(set("first").ok());
  ASSERT_TRUE(set("team-a", "team").ok());

  ASSERT_TRUE(remove("team-a").ok());
  EXPECT_EQ(rejection(get("team-a")), kNoEntryRejection);
  EXPECT_EQ(rejection(remove("team-a")), kNoEntryRejection);
  EXPECT_EQ(get().value().json, "first");
  EXPECT_EQ(accounts(), std::vector<std::string>{kFirstAccount});

  // With the first account gone, the others are still listed and read.
  ASSERT_TRUE(set("team-b", "other team").ok());
  ASSERT_TRUE(remove().ok());
  EXPECT_EQ(accounts(), std::vector<std::string>{"team-b"});
  EXPECT_EQ(rejection(get()), kNoEntryRejection);
  EXPECT_EQ(get("team-b").value().json, "other team");
  ASSERT_TRUE(remove("team-b").ok());
  EXPECT_EQ(accounts(), std::vector<std::string>{});
}

TEST_F(AccountsTest, AReadAheadIsTheFirstAccountsOnly) {
  store_with_tool(user_, "first");
  ASSERT_TRUE(set("team-a", "team").ok());
  VaultDriver driver;
  driver.read_ahead({user_});
  EXPECT_EQ(driver.call("get_token", {{"service", user_}, {"account", "team-a"}}).value().json,
            "team");
  EXPECT_EQ(driver.call("get_token", {{"service", user_}}).value().json, "first");
  ASSERT_TRUE(remove().ok());
  ASSERT_TRUE(remove("team-a").ok());
}

}  // namespace
}  // namespace torvane::vault::testing

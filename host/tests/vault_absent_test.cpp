// Token commands on a session bus where no Secret Service runs and none can be activated: a
// private bus from GTestDBus has no service directories. Its own binary, because the process's
// session bus connection is fixed once made.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include "vault_driver.hpp"

namespace torvane::vault::testing {
namespace {

TEST(VaultWithoutKeychain, EveryCommandReportsTheMissingService) {
  g_autoptr(GTestDBus) bus = g_test_dbus_new(G_TEST_DBUS_NONE);
  g_test_dbus_up(bus);
  {
    VaultDriver driver;
    for (const Call& call :
         std::vector<Call>{{"get_token", {{"service", "vercel"}}},
                           {"set_token", {{"service", "vercel"}, {"token", "secret-token"}}},
                           {"delete_token", {{"service", "vercel"}}}}) {
      const Rejection refused = rejection(driver.call(call.command, call.args));
      EXPECT_EQ(refused.kind, "no_service") << call.command;
      EXPECT_TRUE(refused.message.starts_with("Couldn't access platform secure storage: "))
          << call.command << ": " << refused;
      EXPECT_EQ(refused.message.find("secret-token"), std::string::npos);
    }
  }
  g_test_dbus_down(bus);
}

}  // namespace
}  // namespace torvane::vault::testing

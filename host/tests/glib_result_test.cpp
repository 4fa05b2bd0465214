// The one result type every step of the host answers with: which side a value lands on (also when
// the value and the error have the same type), Result<void>, and moving a value or error out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "glib/result.hpp"

namespace torvane::glib {
namespace {

struct Refusal {
  int code;
  std::string text;
};

TEST(Result, TextsLandOnTheSideTheyAreSpelledFor) {
  // With a text on both sides only Fail makes an error: a value that reads like one stays a value.
  struct Case {
    const char* label;
    Result<std::string> result;
    bool ok;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"a value", std::string("token"), true, "token"},
      {"an empty value", std::string(), true, ""},
      {"a value reading like an error", std::string("invalid args"), true, "invalid args"},
      {"an error", Fail{std::string("invalid args")}, false, "invalid args"},
      {"an empty error", Fail{std::string()}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.result.ok(), c.ok);
    EXPECT_EQ(static_cast<bool>(c.result), c.ok);
    EXPECT_EQ(c.ok ? c.result.value() : c.result.error(), c.text);
  }
}

TEST(Result, CarriesATypedErrorAndReachesTheValueThroughArrow) {
  const Result<std::vector<int>, Refusal> value = std::vector<int>{1, 2, 3};
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(value->size(), 3u);

  const Result<std::vector<int>, Refusal> refused = Fail{Refusal{403, "forbidden"}};
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, 403);
  EXPECT_EQ(refused.error().text, "forbidden");
}

TEST(Result, VoidSaysOnlyWhetherTheStepSucceeded) {
  const Result<void> done;
  EXPECT_TRUE(done.ok());
  const Result<void, Refusal> refused = Fail{Refusal{1, "locked"}};
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "locked");
}

TEST(Result, MovesAMoveOnlyValueAndTheErrorOut) {
  Result<std::unique_ptr<int>> made = std::make_unique<int>(7);
  Result<std::unique_ptr<int>> moved = std::move(made);
  ASSERT_TRUE(moved.ok());
  std::unique_ptr<int> taken = std::move(moved).value();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 7);

  Result<std::unique_ptr<int>> failed = Fail{std::string(200, 'x')};
  const std::string text = std::move(failed).error();
  EXPECT_EQ(text, std::string(200, 'x'));

  // Assigning over a value with an error (and back) leaves only the new side.
  Result<int> step = 1;
  step = Fail{std::string("gone")};
  ASSERT_FALSE(step.ok());
  EXPECT_EQ(step.error(), "gone");
  step = 2;
  ASSERT_TRUE(step.ok());
  EXPECT_EQ(step.value(), 2);
}

}  // namespace
}  // namespace torvane::glib

// The test binaries' main: GoogleTest's, except that in CI (CI=true) a run whose tests were all
// skipped fails. A binary that needs a display or a private bus skips when started without one;
// counted as passed, a broken test session would go unnoticed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const auto& run = *::testing::UnitTest::GetInstance();
  const char* ci = std::getenv("CI");
  if (status == 0 && ci && std::strcmp(ci, "true") == 0 && run.test_to_run_count() > 0 &&
      run.skipped_test_count() == run.test_to_run_count()) {
    std::fprintf(stderr, "every test was skipped, which CI counts as a failure\n");
    return 1;
  }
  return status;
}

#include <gtest/gtest.h>

// The core test program's start: GoogleTest's own, except that a run in which
// every case was skipped (a suite whose tool is missing, run on its own by
// ctest) ends with BRASSLARK_SKIPPED_EXIT_CODE, so that ctest reports it as
// skipped rather than passed.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (result == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0) {
    return BRASSLARK_SKIPPED_EXIT_CODE;
  }
  return result;
}

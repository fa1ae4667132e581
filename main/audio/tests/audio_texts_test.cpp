#include "main/audio/AudioTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace brasslark {
namespace {

struct FixedCase {
  const char* Name;
  double Value;
  int Decimals;
  const char* Text;
};

class FixedTexts : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedTexts, RoundToTheDecimalsAsked) {
  EXPECT_EQ(FixedText(GetParam().Value, GetParam().Decimals), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, FixedTexts,
    ::testing::Values(FixedCase{"Whole", 2.0, 2, "2.00"}, FixedCase{"Negative", -1.5, 2, "-1.50"},
                      FixedCase{"RoundsUp", 2.226, 2, "2.23"}, FixedCase{"RoundsDown", 2.224, 2, "2.22"},
                      // 0.125 is exact in binary: a true tie goes to the even digit.
                      FixedCase{"TieToEven", 0.125, 2, "0.12"}, FixedCase{"NoDecimals", 7.5, 0, "8"},
                      FixedCase{"Large", 1234567.891, 2, "1234567.89"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The log lines wrote these numbers with printf before; every value must keep
// its digits.
TEST(FixedText, GivesTheDigitsOfPrintfInTheCLocale) {
  for (int n = -20000; n <= 20000; ++n) {
    for (const double value : {n / 1000.0, n / 8.0, n / 6928.0, n * 0.3371}) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.2f", value);
      ASSERT_EQ(FixedText(value, 2), expected) << value;
    }
  }
}

TEST(AudioTexts, NameLengthCountAndRate) {
  EXPECT_EQ(SecondsText(1.3), "1.30 seconds");
  EXPECT_EQ(CountText(121344), "121,344");
  EXPECT_EQ(WroteText("out/song.wav", 9006, 6928), "Wrote out/song.wav: 9,006 samples, 1.30 seconds at 6,928 Hz");
  EXPECT_EQ(PlayingText(57330, 44100), "Playing: 57,330 samples, 1.30 seconds at 44,100 Hz");
}

}  // namespace
}  // namespace brasslark

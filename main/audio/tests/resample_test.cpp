/*
 * Checks resampling in one call with sines: a tone that both rates can hold must keep its
 * frequency and level, and one above the lower rate's Nyquist frequency must vanish. Levels are
 * taken without the first and last tenth of the output, where the filter meets the abrupt start
 * and end of the tone.
 */
#include "main/audio/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "support/AudioFiles.h"

namespace brasslark {
namespace {

struct ResampleCase {
  double FromRate;
  int32_t ToRate;
  double Frequency;
};

class ResampleSine : public ::testing::TestWithParam<ResampleCase> {};

TEST_P(ResampleSine, KeepsFrequencyAndLevel) {
  const ResampleCase& sine = GetParam();
  const double seconds = 0.5;
  std::vector<float> input(static_cast<std::size_t>(sine.FromRate * seconds));
  for (std::size_t i = 0; i < input.size(); ++i) {
    input[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * sine.Frequency *
                                                 static_cast<double>(i) / sine.FromRate));
  }
  const std::vector<float> output = Resample(input, sine.FromRate, sine.ToRate);

  // One sample of slack covers rounding: 3477 * 0.5 = 1738.5 has no whole count.
  ASSERT_NEAR(static_cast<double>(output.size()), sine.ToRate * seconds, 1.0);
  const double frequency = testsupport::MeasuredFrequency(output, sine.ToRate);
  EXPECT_NEAR(frequency, sine.Frequency, sine.Frequency * 0.005);
  const std::size_t edge = output.size() / 10;
  // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The 0.5 dB allowed is
  // roughly 6 % of that.
  const double levelDb =
      20.0 * std::log10(testsupport::RmsOf(output, edge, output.size() - edge) / (0.5 / std::sqrt(2.0)));
  EXPECT_NEAR(levelDb, 0.0, 0.5);
}

// The rates the player plays at speeds $80, $50, $FF and $28.
INSTANTIATE_TEST_SUITE_P(
    PlayerRates, ResampleSine,
    ::testing::Values(ResampleCase{44100, 6928, 440},
                      ResampleCase{48000, 11084, 1000},
                      ResampleCase{22050, 3477, 1200},
                      ResampleCase{8000, 22168, 3000}),
    [](const auto& info) {
      // Only the rates go into the name, so two cases with the same pair of rates would clash.
      return "From" + std::to_string(static_cast<int>(info.param.FromRate)) + "To" + std::to_string(info.param.ToRate);
    });

TEST(Resample, RemovesWhatTheLowerRateCannotHold) {
  // 5 kHz lies above the Nyquist frequency of 6,928 Hz: it must vanish, not
  // fold back to 1,928 Hz.
  std::vector<float> input(44100 / 2);
  for (std::size_t i = 0; i < input.size(); ++i) {
    input[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 5000.0 * static_cast<double>(i) / 44100));
  }
  const std::vector<float> output = Resample(input, 44100, 6928);
  const std::size_t edge = output.size() / 10;
  // A thousandth of the input's RMS is 60 dB down, about 0.00035.
  EXPECT_LT(testsupport::RmsOf(output, edge, output.size() - edge), 0.5 / std::sqrt(2.0) / 1000);
}

}  // namespace
}  // namespace brasslark

// The level choice against a measure of its own: it takes the candidate the
// measure rates best, and never one that loses on any figure against the
// peak at full scale, however high its mean.

#include "main/audio/LevelSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace brasslark {
namespace {

// Rates samples by where their mean lies: best at Best; a mean below
// CostlyBelow costs the A-weighted figure Cost dB.
class MeanMeasure : public LevelMeasure {
 public:
  MeanMeasure(double best, double costlyBelow, double cost) : best_(best), costlyBelow_(costlyBelow), cost_(cost) {}
  PlayedFigures Measure(std::span<const uint8_t> samples) override {
    const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
    const double figure = -std::fabs(mean - best_);
    return {figure, figure, figure - (mean < costlyBelow_ ? cost_ : 0.0)};
  }

 private:
  double best_, costlyBelow_, cost_;
};

struct SearchCase {
  const char* Name;
  double Best, CostlyBelow, Cost;
  double Chosen;  // the silence step chosen
};

class LevelSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(LevelSearch, TakesTheBestThatLosesNothing) {
  // A quiet sound: its mean is where silence lies, whatever the gain.
  std::vector<float> samples(4096);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.001f * static_cast<float>(std::sin(0.1 * i));
  MeanMeasure measure(GetParam().Best, GetParam().CostlyBelow, GetParam().Cost);
  LevelSearchRequest request;
  request.PeakGainDb = 3.0;
  request.Silences = {79.5, 95.5, 111.5, 131.5};
  const ChosenLevel chosen = ChooseLevel(samples, request, measure);
  EXPECT_EQ(chosen.Setting.Silence, GetParam().Chosen);
  EXPECT_GE(chosen.Setting.GainDb, request.PeakGainDb);
  EXPECT_GE(chosen.Figures.AWeighted, chosen.PeakFigures.AWeighted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelSearch,
    ::testing::Values(SearchCase{"PeakIsBest", 128.0, 0.0, 0.0, 128.0},
                      SearchCase{"LowerIsBetter", 95.5, 0.0, 0.0, 95.5},
                      // Nearest the best, but at a cost to one figure: the
                      // next best that loses nothing.
                      SearchCase{"BetterMeanButALoss", 95.5, 100.0, 40.0, 111.5},
                      SearchCase{"EveryBetterMoveLoses", 95.5, 127.0, 40.0, 128.0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(LevelSearch, AnExcerptSpreadsItsBlocksOverTheRecording) {
  std::vector<float> samples(100000);
  std::iota(samples.begin(), samples.end(), 0.0f);
  const Excerpt excerpt = ExcerptOf(samples);
  ASSERT_EQ(excerpt.Samples.size(), ExcerptBlocks * ExcerptBlockSamples);
  EXPECT_EQ(excerpt.Samples.front(), 0.0f);
  EXPECT_EQ(excerpt.Samples.back(), 99999.0f);
  // A short recording is taken whole.
  const Excerpt whole = ExcerptOf(std::span<const float>(samples).first(5000));
  EXPECT_EQ(whole.Samples.size(), 5000u);
}

}  // namespace
}  // namespace brasslark

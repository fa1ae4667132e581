// The delta encoder's candidates judged by how they sound: the one whose
// levels follow the sample wins, whichever place it has among them and
// whichever sign the file's bytes carry.
#include "main/converter/DeltaSoundJudge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "main/delta/DeltaLevels.h"

namespace brasslark {
namespace {

constexpr double Rate = 6928.0;
constexpr std::size_t Block = 2048;

// Two tones and a swell over two blocks, as signed offsets from silence.
std::vector<int> Sound() {
  std::vector<int> sound(2 * Block + 300);
  for (std::size_t t = 0; t < sound.size(); ++t) {
    const double time = static_cast<double>(t) / Rate;
    const double swell = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 3.0 * time);
    sound[t] = static_cast<int>(std::lround(
        swell * (80.0 * std::sin(2 * std::numbers::pi * 310.0 * time) + 30.0 * std::sin(2 * std::numbers::pi * 1130.0 * time))));
  }
  return sound;
}

// Each sample on its nearest of 16 levels, in DeltaLevels' sixteenths.
std::vector<int32_t> Following(const std::vector<int>& sound) {
  std::vector<int32_t> played;
  for (const int x : sound) played.push_back(DeltaPositionScale * static_cast<int32_t>(std::lround((x + 128) / 16.0)));
  return played;
}

// The same levels through a mapping that flattens the swings beyond a third
// of full scale, as targets bent at the wrong places would.
std::vector<int32_t> Bent(const std::vector<int>& sound) {
  std::vector<int> bent;
  for (const int x : sound) bent.push_back(std::abs(x) <= 40 ? x : (x > 0 ? 40 + (x - 40) / 4 : -40 + (x + 40) / 4));
  return Following(bent);
}

enum class Played { Following, Bent };

struct JudgeCase {
  std::string name;
  uint8_t signFlip;
  std::vector<Played> candidates;
  std::size_t best;
};

class DeltaSoundJudgeChoice : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(DeltaSoundJudgeChoice, PicksTheCandidateThatFollowsTheSound) {
  const JudgeCase c = GetParam();
  const std::vector<int> sound = Sound();
  std::vector<uint8_t> bytes;
  for (const int x : sound) bytes.push_back(static_cast<uint8_t>((x + 128) ^ c.signFlip));
  std::vector<std::vector<int32_t>> played;
  for (const Played p : c.candidates) played.push_back(p == Played::Following ? Following(sound) : Bent(sound));
  DeltaSoundJudge judge(c.signFlip, Rate);
  EXPECT_EQ(judge.Best(bytes, Block, played), c.best);
}

INSTANTIATE_TEST_SUITE_P(
    Candidates, DeltaSoundJudgeChoice,
    ::testing::Values(JudgeCase{"FollowingFirst", 0, {Played::Following, Played::Bent}, 0},
                      JudgeCase{"FollowingSecond", 0, {Played::Bent, Played::Following}, 1},
                      JudgeCase{"FollowingLastOfThree", 0, {Played::Bent, Played::Bent, Played::Following}, 2},
                      JudgeCase{"SignedBytes", 0x80, {Played::Bent, Played::Following}, 1},
                      JudgeCase{"EqualsTakeTheFirst", 0, {Played::Following, Played::Following}, 0}),
    [](const ::testing::TestParamInfo<JudgeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace brasslark

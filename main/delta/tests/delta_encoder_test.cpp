#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/conversions/ConversionsFile.h"
#include "main/core/LogSink.h"
#include "main/delta/DeltaEncoder.h"
#include "main/delta/DeltaLevels.h"
#include "main/delta/DeltaMoveCosts.h"
#include "main/delta/DeltaSearch.h"
#include "main/player/PlayerImage.h"

namespace brasslark {
namespace {

ConversionState Shipped(int number) {
  DiscardingLogSink sink;
  ConversionState state;
  state.Conversions = LoadConversions(std::string(BRASSLARK_SOURCE_DIR) + "/convert.ini", sink);
  state.SelectConversion(number, sink);
  return state;
}

DeltaLevels ShippedLevels(int number) {
  const ConversionState state = Shipped(number);
  return DeltaLevelsFor(state.CurrentConversion(), state.ValueMap, 0);
}

// Moves whose every entry is drawn at random: tables the design would never
// make, so the search is checked on shapes of every kind.
DeltaMoves RandomMoves(int levels, std::mt19937& random) {
  DeltaMoves moves;
  moves.Levels = levels;
  moves.To.resize(static_cast<std::size_t>(levels * DeltaCodes));
  std::uniform_int_distribution<int> level(0, levels - 1);
  for (auto& to : moves.To) {
    for (auto& entry : to) entry = static_cast<uint8_t>(level(random));
  }
  return moves;
}

std::vector<uint8_t> RandomSamples(std::size_t count, std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint8_t> samples(count);
  for (auto& sample : samples) sample = static_cast<uint8_t>(byte(random));
  return samples;
}

// The least cost over every start and every code sequence, tried one by one;
// with a start given, from there, and with endAtStart back to it.
std::optional<int64_t> BruteForceCost(const DeltaTable& table, const DeltaErrors& errors,
                                      const std::vector<uint8_t>& samples, std::optional<uint8_t> start,
                                      bool endAtStart) {
  std::optional<int64_t> best;
  std::size_t sequences = 1;
  for (std::size_t i = 0; i < samples.size(); ++i) sequences *= DeltaCodes;
  for (int from = 0; from < table.States(); ++from) {
    if (start && from != *start) continue;
    for (std::size_t sequence = 0; sequence < sequences; ++sequence) {
      std::size_t rest = sequence;
      int state = from;
      int64_t cost = 0;
      for (const uint8_t sample : samples) {
        state = table.Next[static_cast<std::size_t>(state)][rest % DeltaCodes];
        rest /= DeltaCodes;
        cost += errors.Row(sample)[state];
      }
      if (endAtStart && state != from) continue;
      if (!best || cost < *best) best = cost;
    }
  }
  return best;
}

struct ShortInput {
  int levels;
  std::size_t samples;
  unsigned seed;
};

class DeltaSearchAgainstBruteForce : public ::testing::TestWithParam<ShortInput> {};

TEST_P(DeltaSearchAgainstBruteForce, FindsTheLeastCostAndItsCodesDecodeToItsPath) {
  const ShortInput input = GetParam();
  std::mt19937 random(input.seed);
  const DeltaLevels shipped = ShippedLevels(1);
  DeltaLevels levels = shipped;
  levels.Position.resize(static_cast<std::size_t>(input.levels));
  levels.SoundControl.resize(static_cast<std::size_t>(input.levels));
  for (int round = 0; round < 20; ++round) {
    const DeltaTable table = DeltaTableOf(RandomMoves(input.levels, random), levels, 0);
    const DeltaErrors errors(table, levels);
    const std::vector<uint8_t> samples = RandomSamples(input.samples, random);
    const uint8_t fixedStart = static_cast<uint8_t>(random() % static_cast<unsigned>(table.States()));
    for (const auto& [start, endAtStart] : {std::pair<std::optional<uint8_t>, bool>{std::nullopt, false},
                                             {fixedStart, false}, {fixedStart, true}}) {
      const std::optional<DeltaPath> path = SearchDeltaPath(table, errors, samples, start, endAtStart);
      const std::optional<int64_t> brute = BruteForceCost(table, errors, samples, start, endAtStart);
      ASSERT_EQ(path.has_value(), brute.has_value()) << "round " << round;
      if (!path) continue;
      EXPECT_EQ(path->Cost, *brute) << "round " << round;
      DeltaTable played = table;
      played.Start = path->Start;
      EXPECT_EQ(DeltaStates(played, path->Codes), path->States);
      EXPECT_EQ(DeltaCodesCost(played, errors, samples, path->Codes), path->Cost);
      if (start) {
        EXPECT_EQ(path->Start, *start);
      }
      if (endAtStart && !samples.empty()) {
        EXPECT_EQ(path->States.back(), *start);
      }
    }
    EXPECT_EQ(DeltaPathCost(table, errors, samples), BruteForceCost(table, errors, samples, std::nullopt, false));
  }
}

INSTANTIATE_TEST_SUITE_P(ShortInputs, DeltaSearchAgainstBruteForce,
                         ::testing::Values(ShortInput{1, 3, 1}, ShortInput{2, 5, 2}, ShortInput{3, 4, 3},
                                           ShortInput{4, 6, 4}, ShortInput{13, 1, 5}, ShortInput{13, 2, 6},
                                           ShortInput{13, 3, 7}));

TEST(DeltaMoveCostsTest, EachLaneCostsWhatItsOwnTableCosts) {
  std::mt19937 random(11);
  const DeltaLevels levels = ShippedLevels(1);
  const DeltaMoves moves = RandomMoves(levels.Count(), random);
  const DeltaErrors errors(DeltaTableOf(moves, levels, 0), levels);
  // Long enough that the lanes rescale their costs several times.
  const std::vector<uint8_t> samples = RandomSamples(200, random);
  for (const auto& [state, code] : {std::pair{0, 0}, std::pair{17, 2}, std::pair{51, 3}}) {
    std::array<uint8_t, MoveLanes> tried{};
    for (int k = 0; k < MoveLanes; ++k) tried[static_cast<std::size_t>(k)] = static_cast<uint8_t>((k * 5 + state) % levels.Count());
    const std::array<int64_t, MoveLanes> costs = MoveCosts(moves, state, code, tried, errors, samples);
    for (int k = 0; k < MoveLanes; ++k) {
      DeltaMoves changed = moves;
      changed.To[static_cast<std::size_t>(state)][static_cast<std::size_t>(code)] = tried[static_cast<std::size_t>(k)];
      EXPECT_EQ(costs[static_cast<std::size_t>(k)], DeltaPathCost(DeltaTableOf(changed, levels, 0), errors, samples))
          << "state " << state << " code " << code << " lane " << k;
    }
  }
}

// A sample of a few kinds of sound, as 8-bit samples at the player's rate.
std::vector<uint8_t> Sound(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 6.0);
  std::vector<uint8_t> samples(count);
  for (std::size_t t = 0; t < count; ++t) {
    const double tone = 90.0 * std::sin(2.0 * 3.14159265358979 * 220.0 * static_cast<double>(t) / 6928.0) *
                        (0.5 + 0.5 * std::sin(static_cast<double>(t) / 3000.0));
    samples[t] = static_cast<uint8_t>(std::clamp(128.0 + tone + noise(random), 0.0, 255.0));
  }
  return samples;
}

TEST(EncodeDeltaTest, ItsCodesPlayItsCostAndEndWhereThePassBegan) {
  const DeltaLevels levels = ShippedLevels(1);
  for (const std::size_t count : {std::size_t{1}, std::size_t{7}, std::size_t{5000}, std::size_t{12000}}) {
    const std::vector<uint8_t> samples = Sound(count, static_cast<unsigned>(count));
    const DeltaEncoding encoding = EncodeDelta(samples, levels);
    ASSERT_EQ(encoding.Codes.size(), samples.size());
    const DeltaErrors errors(encoding.Table, levels);
    EXPECT_EQ(DeltaCodesCost(encoding.Table, errors, samples, encoding.Codes), encoding.Cost) << count;
    EXPECT_EQ(DeltaStates(encoding.Table, encoding.Codes).back(), encoding.Table.Start) << count;
    // Nothing does better than the nearest level of every sample, and the
    // design comes close to it.
    int64_t nearest = 0;
    for (const uint8_t sample : samples) {
      int32_t least = std::numeric_limits<int32_t>::max();
      for (const int32_t position : levels.Position) {
        const int32_t miss = position - levels.Target[sample];
        least = std::min(least, miss * miss);
      }
      nearest += least;
    }
    EXPECT_GE(encoding.Cost, nearest);
    if (count >= 5000) {
      EXPECT_LE(encoding.Cost, nearest * 5 / 4) << count;
    }
  }
}

// Long enough that the table is designed on an excerpt. Under the sanitizers,
// whose instrumented design runs some twenty times slower, short enough to be
// designed whole: what they look for needs no length, and the plain build
// runs the long one.
#ifdef BRASSLARK_SANITIZED_BUILD
constexpr std::size_t SameSamplesLength = 3000;
#else
constexpr std::size_t SameSamplesLength = 34000;
#endif

TEST(EncodeDeltaTest, TheSameSamplesGiveTheSameTableAndCodes) {
  const DeltaLevels levels = ShippedLevels(1);
  const std::vector<uint8_t> samples = Sound(SameSamplesLength, 3);
  const DeltaEncoding first = EncodeDelta(samples, levels);
  const DeltaEncoding second = EncodeDelta(samples, levels);
  EXPECT_EQ(first.Table, second.Table);
  EXPECT_EQ(first.Codes, second.Codes);
}

// Picks the candidate it is told to and keeps what it was shown.
class PickingJudge : public DeltaJudge {
 public:
  explicit PickingJudge(std::size_t pick) : pick_(pick) {}
  std::size_t Best(std::span<const uint8_t> samples, std::size_t blockSamples,
                   const std::vector<std::vector<int32_t>>& played) override {
    ++calls;
    shown = samples.size();
    block = blockSamples;
    this->played = played;
    return pick_;
  }
  int calls = 0;
  std::size_t shown = 0;
  std::size_t block = 0;
  std::vector<std::vector<int32_t>> played;

 private:
  std::size_t pick_;
};

struct CandidatesCase {
  std::size_t samples;
  std::size_t pick;
};

class EncodeDeltaCandidates : public ::testing::TestWithParam<CandidatesCase> {};

// The table and codes are those of the candidate the judge picked: its codes
// cost, against that candidate's targets, what the encoding says, and the
// judge heard every candidate play the same stretches on its own levels.
TEST_P(EncodeDeltaCandidates, EncodeForTheCandidateTheJudgePicked) {
  const CandidatesCase c = GetParam();
  const ConversionState state = Shipped(1);
  const std::vector<DeltaLevels> candidates = DeltaLevelsCandidates(state.CurrentConversion(), state.ValueMap, 0);
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0].Target, ShippedLevels(1).Target);
  EXPECT_NE(candidates[1].Target, candidates[0].Target);
  EXPECT_EQ(candidates[1].Position, candidates[0].Position);
  EXPECT_EQ(candidates[1].SoundControl, candidates[0].SoundControl);

  const std::vector<uint8_t> samples = Sound(c.samples, static_cast<unsigned>(c.samples));
  PickingJudge judge(c.pick);
  const DeltaEncoding encoding = EncodeDelta(samples, candidates, judge);
  EXPECT_EQ(judge.calls, 1);
  EXPECT_EQ(judge.shown, std::min<std::size_t>(c.samples, 32768));
  EXPECT_EQ(judge.block, 2048u);
  ASSERT_EQ(judge.played.size(), candidates.size());
  for (const std::vector<int32_t>& played : judge.played) {
    ASSERT_EQ(played.size(), judge.shown);
    for (const int32_t level : played) {
      EXPECT_NE(std::find(candidates[0].Position.begin(), candidates[0].Position.end(), level),
                candidates[0].Position.end());
    }
  }
  EXPECT_NE(judge.played[0], judge.played[1]);

  EXPECT_EQ(encoding.Candidate, c.pick);
  ASSERT_EQ(encoding.Codes.size(), samples.size());
  const DeltaLevels& picked = candidates[c.pick];
  EXPECT_EQ(DeltaCodesCost(encoding.Table, DeltaErrors(encoding.Table, picked), samples, encoding.Codes),
            encoding.Cost);
  EXPECT_EQ(DeltaStates(encoding.Table, encoding.Codes).back(), encoding.Table.Start);
}

// Short enough that the candidates are designed on all of it, and long enough
// (over 16,384 samples) that they are designed on every other block, the
// picked one finished on all.
INSTANTIATE_TEST_SUITE_P(Lengths, EncodeDeltaCandidates,
                         ::testing::Values(CandidatesCase{600, 0}, CandidatesCase{600, 1},
                                           CandidatesCase{17000, 1}));

struct LevelsCase {
  int conversion;
  std::vector<uint8_t> soundControl;
};

class DeltaLevelsOfShipped : public ::testing::TestWithParam<LevelsCase> {};

TEST_P(DeltaLevelsOfShipped, KeepOneByteForEachDistinctDaLevelAndMapBytesAlongThem) {
  const LevelsCase c = GetParam();
  const DeltaLevels levels = ShippedLevels(c.conversion);
  EXPECT_EQ(levels.SoundControl, c.soundControl);
  // Full scale spans the levels 0 to 16 in every shipped conversion.
  EXPECT_EQ(levels.Target[0], 0);
  EXPECT_EQ(levels.Target[255], 16 * DeltaPositionScale);
  EXPECT_NEAR(levels.Target[128], 8 * DeltaPositionScale, 4);
  for (int b = 1; b < 256; ++b) EXPECT_GE(levels.Target[b], levels.Target[b - 1]);
  // The level nearest to each byte's target is the one the conversion maps
  // the byte to, wherever that is a level the delta player plays.
  const ConversionState state = Shipped(c.conversion);
  const std::vector<uint8_t> shapeBytes = c.soundControl;
  PlayerEmitter table;
  table.EmitList(state.CurrentConversion().PlayerTable);
  for (int b = 0; b < 256; ++b) {
    const uint8_t mapped = table.Bytes()[state.ValueMap[static_cast<std::size_t>(b)]];
    const auto at = std::find(shapeBytes.begin(), shapeBytes.end(), mapped);
    if (at == shapeBytes.end()) continue;
    std::size_t nearest = 0;
    for (std::size_t l = 1; l < levels.Position.size(); ++l) {
      if (std::abs(levels.Position[l] - levels.Target[b]) < std::abs(levels.Position[nearest] - levels.Target[b])) nearest = l;
    }
    EXPECT_EQ(nearest, static_cast<std::size_t>(at - shapeBytes.begin())) << "byte " << b;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, DeltaLevelsOfShipped,
    ::testing::Values(
        LevelsCase{1, {0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0xB5, 0xB6, 0xB7, 0xB8}},
        LevelsCase{2, {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8}},
        LevelsCase{3, {0x90, 0x95, 0xB5, 0xB8}},
        LevelsCase{4, {0x90, 0xB8}},
        // The locked-voice half steps have no level without the voices'
        // frequencies, which the delta player does not set.
        LevelsCase{5, {0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0xB5, 0xB6, 0xB7, 0xB8}}));

TEST(DeltaLevelsTest, TheSignFlipIsFoldedIntoTheTargets) {
  const ConversionState state = Shipped(1);
  const DeltaLevels plain = DeltaLevelsFor(state.CurrentConversion(), state.ValueMap, 0);
  const DeltaLevels flipped = DeltaLevelsFor(state.CurrentConversion(), state.ValueMap, 0x80);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(flipped.Target[b], plain.Target[b ^ 0x80]);
}

}  // namespace
}  // namespace brasslark

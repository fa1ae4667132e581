#include "main/delta/DeltaLevels.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "main/player/PlayerImage.h"
#include "main/player/TedLevel.h"

namespace brasslark {

namespace {

// A level in sixteenths, or nothing for a byte without a defined level once
// no frequencies are set. D/A levels are whole steps.
std::optional<int32_t> PositionOf(uint8_t soundControl) {
  const std::optional<double> level = TedOutputLevel(soundControl, StorageWidth::Bits2);
  if (!level) return std::nullopt;
  return static_cast<int32_t>(std::lround(*level * DeltaPositionScale));
}

// Rounds numerator / denominator to the nearest integer, halves up; the
// denominator is positive.
int64_t RoundedQuotient(int64_t numerator, int64_t denominator) {
  const int64_t twice = 2 * numerator + denominator;
  const int64_t doubled = 2 * denominator;
  return twice >= 0 ? twice / doubled : -((-twice + doubled - 1) / doubled);
}

using SampleLevels = std::array<std::optional<int32_t>, 256>;

// A map whose runs climb level by level: each sample stands for its run's
// level, moved within the run along a straight line between the run's
// edges, where it meets the level halfway to the next run's. So the level
// nearest to every sample's target is the one the conversion maps it to, and
// silence lies where the conversion puts it. Nothing for a map whose levels
// do not climb with the samples.
std::optional<std::array<int32_t, 256>> RunTargets(const SampleLevels& levelOf) {
  // Runs of one level: the first and last sample value of each.
  struct Run {
    int First;
    int Last;
    int32_t Level;
  };
  std::vector<Run> runs;
  for (int v = 0; v < 256; ++v) {
    if (!levelOf[static_cast<std::size_t>(v)]) continue;
    const int32_t level = *levelOf[static_cast<std::size_t>(v)];
    if (!runs.empty() && runs.back().Level == level) {
      runs.back().Last = v;
      continue;
    }
    if (!runs.empty() && runs.back().Level > level) return std::nullopt;
    runs.push_back({v, v, level});
  }
  if (runs.size() < 2) return std::nullopt;
  // Points (twice the sample value, twice the target) the line goes through:
  // the edges between runs, and one beyond each end as far out as the first
  // inner edge lies on its side.
  std::vector<std::pair<int64_t, int64_t>> points;
  for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
    points.push_back({runs[r].Last + runs[r + 1].First, runs[r].Level + runs[r + 1].Level});
  }
  const Run& first = runs.front();
  const Run& last = runs.back();
  points.insert(points.begin(), {2 * first.First - 1, 4 * first.Level - points.front().second});
  points.push_back({2 * last.Last + 1, 4 * last.Level - points.back().second});
  std::array<int32_t, 256> targets{};
  std::size_t segment = 0;
  for (int v = 0; v < 256; ++v) {
    const int64_t x = 2 * v;
    while (segment + 2 < points.size() && points[segment + 1].first < x) ++segment;
    const auto [x0, y0] = points[segment];
    const auto [x1, y1] = points[segment + 1];
    // Twice the target, then halved, to the nearest whole sixteenth.
    targets[static_cast<std::size_t>(v)] = static_cast<int32_t>(RoundedQuotient(y0 * (x1 - x0) + (y1 - y0) * (x - x0), 2 * (x1 - x0)));
  }
  return targets;
}

// The least-squares line through (sample, level of its value), for any map.
std::array<int32_t, 256> FittedTargets(const SampleLevels& levelOf) {
  int64_t n = 0, sumV = 0, sumVV = 0, sumL = 0, sumVL = 0;
  for (int v = 0; v < 256; ++v) {
    if (!levelOf[static_cast<std::size_t>(v)]) continue;
    const int32_t level = *levelOf[static_cast<std::size_t>(v)];
    ++n;
    sumV += v;
    sumVV += int64_t{v} * v;
    sumL += level;
    sumVL += int64_t{v} * level;
  }
  std::array<int32_t, 256> targets{};
  for (int v = 0; v < 256; ++v) {
    int64_t target = 0;
    if (n > 0) {
      const int64_t denominator = n * sumVV - sumV * sumV;
      if (denominator == 0) {
        target = RoundedQuotient(sumL, n);
      } else {
        const int64_t numerator = n * sumVL - sumV * sumL;
        target = RoundedQuotient(sumL * denominator - numerator * sumV + numerator * n * v, n * denominator);
      }
    }
    targets[static_cast<std::size_t>(v)] = static_cast<int32_t>(target);
  }
  return targets;
}

// Targets mapped from a map's own sample values (no sign flip) to the bytes
// as the file holds them, within the lowest and highest level.
std::array<int32_t, 256> StoredTargets(const std::array<int32_t, 256>& targets, const DeltaLevels& levels,
                                       uint8_t signFlip) {
  std::array<int32_t, 256> stored{};
  for (int byte = 0; byte < 256; ++byte) {
    stored[static_cast<std::size_t>(byte)] = std::clamp(targets[static_cast<std::size_t>(byte ^ signFlip)],
                                                        levels.Position.front(), levels.Position.back());
  }
  return stored;
}

// The conversion's levels (without targets) and the level of every sample
// value (no sign flip), where it has one.
DeltaLevels LevelsOf(const TConversion& conversion, const ValueMapTable& valueMap, SampleLevels& levelOf) {
  PlayerEmitter table;
  table.EmitList(conversion.PlayerTable);
  const std::vector<uint8_t>& bytes = table.Bytes();
  const auto valueByte = [&](int32_t value) -> std::optional<uint8_t> {
    if (value >= conversion.ValueCount || value >= static_cast<int32_t>(bytes.size())) return std::nullopt;
    return bytes[static_cast<std::size_t>(value)];
  };

  // The distinct levels, each with the byte of the first value that plays it.
  std::map<int32_t, uint8_t> levels;
  for (int32_t value = 0; value < conversion.ValueCount; ++value) {
    const std::optional<uint8_t> byte = valueByte(value);
    if (!byte) continue;
    if (const std::optional<int32_t> position = PositionOf(*byte)) levels.emplace(*position, *byte);
  }
  DeltaLevels result;
  if (levels.empty()) {
    const uint8_t byte = valueByte(0).value_or(0x90);
    levels.emplace(PositionOf(byte).value_or(0), byte);
  }
  for (const auto& [position, byte] : levels) {
    result.Position.push_back(position);
    result.SoundControl.push_back(byte);
  }
  for (int v = 0; v < 256; ++v) {
    const std::optional<uint8_t> byte = valueByte(valueMap[static_cast<std::size_t>(v)]);
    levelOf[static_cast<std::size_t>(v)] = byte ? PositionOf(*byte) : std::nullopt;
  }
  return result;
}

}  // namespace

DeltaLevels DeltaLevelsFor(const TConversion& conversion, const ValueMapTable& valueMap, uint8_t signFlip) {
  return DeltaLevelsCandidates(conversion, valueMap, signFlip).front();
}

std::vector<DeltaLevels> DeltaLevelsCandidates(const TConversion& conversion, const ValueMapTable& valueMap,
                                               uint8_t signFlip) {
  SampleLevels levelOf{};
  const DeltaLevels shape = LevelsOf(conversion, valueMap, levelOf);
  std::vector<DeltaLevels> candidates;
  const std::array<int32_t, 256> fitted = StoredTargets(FittedTargets(levelOf), shape, signFlip);
  if (const std::optional<std::array<int32_t, 256>> runs = RunTargets(levelOf)) {
    candidates.push_back(shape);
    candidates.back().Target = StoredTargets(*runs, shape, signFlip);
  }
  if (candidates.empty() || candidates.front().Target != fitted) {
    candidates.push_back(shape);
    candidates.back().Target = fitted;
  }
  return candidates;
}

int DeltaStatesFor(const TConversion& conversion) {
  return 4 * DeltaLevelsFor(conversion, ValueMapTable{}, 0).Count();
}

int DeltaValuesLeftOut(const TConversion& conversion) {
  PlayerEmitter table;
  table.EmitList(conversion.PlayerTable);
  const std::vector<uint8_t>& bytes = table.Bytes();
  int leftOut = 0;
  for (int32_t value = 0; value < conversion.ValueCount && value < static_cast<int32_t>(bytes.size()); ++value) {
    if (!PositionOf(bytes[static_cast<std::size_t>(value)])) ++leftOut;
  }
  return leftOut;
}

}  // namespace brasslark

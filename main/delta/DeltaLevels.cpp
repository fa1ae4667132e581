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

}  // namespace

DeltaLevels DeltaLevelsFor(const TConversion& conversion, const ValueMapTable& valueMap, uint8_t signFlip) {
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

  // The least-squares line through (sample, level of its value).
  int64_t n = 0, sumV = 0, sumVV = 0, sumL = 0, sumVL = 0;
  for (int v = 0; v < 256; ++v) {
    const std::optional<uint8_t> byte = valueByte(valueMap[static_cast<std::size_t>(v)]);
    const std::optional<int32_t> position = byte ? PositionOf(*byte) : std::nullopt;
    if (!position) continue;
    ++n;
    sumV += v;
    sumVV += int64_t{v} * v;
    sumL += *position;
    sumVL += int64_t{v} * *position;
  }
  const int32_t lowest = result.Position.front();
  const int32_t highest = result.Position.back();
  for (int stored = 0; stored < 256; ++stored) {
    const int64_t v = stored ^ signFlip;
    int64_t target = (lowest + highest) / 2;
    if (n > 0) {
      const int64_t denominator = n * sumVV - sumV * sumV;
      if (denominator == 0) {
        target = RoundedQuotient(sumL, n);
      } else {
        const int64_t numerator = n * sumVL - sumV * sumL;
        target = RoundedQuotient(sumL * denominator - numerator * sumV + numerator * n * v, n * denominator);
      }
    }
    result.Target[static_cast<std::size_t>(stored)] =
        static_cast<int32_t>(std::clamp<int64_t>(target, lowest, highest));
  }
  return result;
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

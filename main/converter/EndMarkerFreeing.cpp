/*
 * Gives a program's packed data an end marker when no byte is free, by giving up one byte value
 * and rewriting its occurrences as a close-sounding neighbour. The levels from ValueLevels measure
 * closeness, so they must come from the same conversion and width as the packed data. The search
 * only counts and compares; the data changes in one last pass, once the marker is settled.
 */
#include "main/converter/EndMarkerFreeing.h"

#include <array>
#include <cmath>

#include "main/player/PlayerImage.h"
#include "main/player/TedLevel.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

struct Neighbour {
  uint8_t Byte = 0;
  double LevelChange = 0;
};

// The byte nearest to byte in sound that differs from it in one value by one
// step, or nothing when no value of it has a neighbour among the values.
std::optional<Neighbour> NearestNeighbour(uint8_t byte, StorageWidth width, const std::vector<double>& levels) {
  const int bits = BitsOf(width);
  const unsigned mask = (1u << bits) - 1;
  const auto valueCount = static_cast<int>(levels.size());
  std::optional<Neighbour> nearest;
  for (int slot = 0; slot < SamplesPerByte(width); ++slot) {
    const int shift = slot * bits;
    const int value = static_cast<int>((byte >> shift) & mask);
    // A bit pattern beyond the conversion's values has no level to compare, but the byte's other
    // slots may still offer a neighbour.
    if (value >= valueCount) continue;
    for (const int step : {-1, 1}) {
      const int other = value + step;
      // The mask test keeps the new value inside its own bits; a larger one would spill into the
      // next slot.
      if (other < 0 || other >= valueCount || static_cast<unsigned>(other) > mask) continue;
      const double change = std::fabs(levels[other] - levels[value]);
      if (nearest && nearest->LevelChange <= change) continue;
      // Only this slot's bits are replaced: at 4 bits, 0x5A with slot 0 stepped down becomes 0x59.
      const auto changed = static_cast<uint8_t>((byte & ~(mask << shift)) | (static_cast<unsigned>(other) << shift));
      nearest = Neighbour{changed, change};
    }
  }
  return nearest;
}

// "8", or "0.5" for a half step: tenths at most, written by hand.
std::string LevelText(double level) {
  // Rounds to whole tenths first, so 1.26 becomes 13 and prints as "1.3", while 8.0 becomes 80 and
  // prints as "8".
  const long long tenths = std::llround(level * 10.0);
  if (tenths % 10 == 0) return std::to_string(tenths / 10);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

std::vector<double> ValueLevels(const TConversion& conversion, StorageWidth width) {
  // Emitting the table turns it into plain bytes, which a value then indexes directly.
  PlayerEmitter volumeTable;
  volumeTable.EmitList(conversion.PlayerTable);
  const std::vector<uint8_t>& bytes = volumeTable.Bytes();
  std::vector<double> levels;
  for (int32_t value = 0; value < conversion.ValueCount; ++value) {
    const auto index = static_cast<std::size_t>(value);
    levels.push_back(index < bytes.size() ? TedOutputLevel(bytes[index], width).value_or(0.0) : 0.0);
  }
  return levels;
}

std::optional<FreedEndMarker> FreeEndMarkerByChange(std::span<uint8_t> packed, StorageWidth width,
                                                    const std::vector<double>& levels) {
  std::array<int64_t, 256> occurrences{};
  for (const uint8_t byte : packed) ++occurrences[byte];
  std::optional<FreedEndMarker> best;
  // From the highest byte down, so that a tie keeps the higher byte.
  for (int byte = 255; byte >= 1; --byte) {
    const auto marker = static_cast<uint8_t>(byte);
    const std::optional<Neighbour> neighbour = NearestNeighbour(marker, width, levels);
    if (!neighbour) continue;
    const FreedEndMarker candidate{marker, neighbour->Byte, occurrences[byte], neighbour->LevelChange};
    if (best && (best->Changed < candidate.Changed ||
                 (best->Changed == candidate.Changed && best->LevelChange <= candidate.LevelChange))) {
      continue;
    }
    best = candidate;
  }
  if (!best) return std::nullopt;
  // The replacement always differs from the marker, so one pass in place removes the marker
  // completely and keeps the data's length.
  for (uint8_t& byte : packed) {
    if (byte == best->Marker) byte = best->Replacement;
  }
  return best;
}

std::string FreedEndMarkerWarning(const FreedEndMarker& freed) {
  return "the packed data holds every byte from 1 to 255, so byte " + std::to_string(freed.Marker) +
         " is freed for the end marker: " + stringz::GroupDigits(std::to_string(freed.Changed)) +
         (freed.Changed == 1 ? " byte changed to " : " bytes changed to ") + std::to_string(freed.Replacement) +
         ", one value one step away, the largest level change " + LevelText(freed.LevelChange) + " of the TED's " +
         LevelText(MaxTedLevel) + ".";
}

}  // namespace brasslark

#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "main/conversions/Conversion.h"
#include "main/conversions/ConversionState.h"

namespace brasslark {

// What the delta encoder aims at for one conversion: the distinct levels the
// delta player can play and, for every sample byte, the level it stands for.
//
// The delta player sets no voice frequencies, so only D/A bytes give a
// defined level (TedOutputLevel); values that play the same level are one
// level here, the first such value's byte standing for it. A conversion maps
// sample bytes to its levels in runs; the level a byte stands for lies within
// its run's, on a line that meets the next run's halfway at the runs' edge
// (for the shipped conversions about byte / 16), so that the encoder sees
// the sample itself rather than its level, and the level nearest to it is
// the one the conversion gives it. A map whose levels do not climb with the
// samples gets the straight line fitted through it by least squares.
// Everything is in whole numbers, so the same conversion gives the same
// targets on every machine.
struct DeltaLevels {
  // Lowest level first.
  std::vector<uint8_t> SoundControl;
  // Each level in sixteenths of a TED level step.
  std::vector<int32_t> Position;
  // Per sample byte as the file holds it (the sign flip folded in), the level
  // it stands for, in the same sixteenths, within the lowest and highest
  // position.
  std::array<int32_t, 256> Target{};

  int Count() const { return static_cast<int>(Position.size()); }
};

// The sixteenths of a level step that DeltaLevels counts in.
inline constexpr int32_t DeltaPositionScale = 16;

// A conversion without any D/A byte has no level the delta player can play;
// its first value's byte (or $90) then stands as the one level.
DeltaLevels DeltaLevelsFor(const TConversion& conversion, const ValueMapTable& valueMap, uint8_t signFlip);

// The targets worth trying for a file, best guess first: those of
// DeltaLevelsFor, then the least-squares line through the map, where that
// differs. The runs' levels keep a sound that rests on a level there and play
// what the conversion plays where the moves keep up; the straight line keeps
// the shape of a sound that swings faster than four moves follow, which the
// runs' bends would distort. Which plays a file better is for a measure of
// its sound to say.
std::vector<DeltaLevels> DeltaLevelsCandidates(const TConversion& conversion, const ValueMapTable& valueMap,
                                               uint8_t signFlip);

// The states of the tables the encoder designs for the conversion: four for
// each of its distinct levels (DeltaMoves).
int DeltaStatesFor(const TConversion& conversion);

// How many of the conversion's values have a byte that plays no defined
// level without the voices' frequencies, and so are left out.
int DeltaValuesLeftOut(const TConversion& conversion);

}  // namespace brasslark

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "main/conversions/Conversion.h"
#include "main/core/StorageWidth.h"

namespace brasslark {

// The TED output level (0 to 16, MaxTedLevel) that each value of the
// conversion plays at through its volume table with the width's player. A
// byte without a defined level, or a value the table has no byte for, counts
// as silence, as the preview plays it.
std::vector<double> ValueLevels(const TConversion& conversion, StorageWidth width);

// An end marker made free in packed data that held every byte from 1 to 255.
struct FreedEndMarker {
  uint8_t Marker = 0;       // no longer anywhere in the data
  uint8_t Replacement = 0;  // what each of its bytes became
  int64_t Changed = 0;      // the bytes changed
  double LevelChange = 0;   // the output level change of each changed byte
};

// Frees an end marker in the packed data. The packed byte whose change alters
// the sound least becomes the marker: the one that occurs least often, then
// the one whose nearest neighbour is nearest in output level, then the
// highest. Its nearest neighbour differs in one value by one step of the
// conversion's values (levels gives the output level of each value); of
// several, the one nearest in output level, then the earliest sample of the
// byte, then the step down. Every occurrence of the marker becomes that
// neighbour. Nothing when no byte has such a neighbour.
std::optional<FreedEndMarker> FreeEndMarkerByChange(std::span<uint8_t> packed, StorageWidth width,
                                                    const std::vector<double>& levels);

// The text of the "Warning: " line that tells what freeing changed.
std::string FreedEndMarkerWarning(const FreedEndMarker& freed);

}  // namespace brasslark

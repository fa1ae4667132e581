#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "main/audio/LevelSearch.h"
#include "main/audio/RecordingPreparation.h"
#include "main/conversions/ConversionState.h"
#include "main/core/StorageWidth.h"

namespace brasslark {

// The level a recording is converted at by default, and why.
struct RecordingLevel {
  LevelSetting Setting;
  // The recording's peak lies within a few steps of its noise floor and full
  // scale would raise it by more than MaxNearSilentGainDb: it is raised by
  // that much, and Warning says so.
  std::optional<std::string> Warning;
};

// A near-silent recording is raised by no more than this.
inline constexpr double MaxNearSilentGainDb = 60.0;

// Chooses the level of a prepared recording for the conversion and its value
// map at the width and value rate: the gain at or above the peak's and the step
// that silence lands on which measure best on the TED's levels (ChooseLevel
// on a model of the player's output: each sample's level through the value
// map and the volume table, held for a value's period behind the output
// stage's low-pass), never worse than the peak brought to full scale.
RecordingLevel ChooseRecordingLevel(PreparedRecording& prepared, const TConversion& conversion,
                                    const ValueMapTable& valueMap, StorageWidth width, double valueRate);

}  // namespace brasslark

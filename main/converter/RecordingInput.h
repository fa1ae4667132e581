#pragma once

#include <cstdint>
#include <string>

#include "main/audio/RecordingReader.h"

namespace brasslark {

// "Prepared: FLAC, 16-bit, 44,100 Hz, 2 channels, to 6,928 Hz mono, raised
// 9.5 dB.": what was done to a recording to convert it.
std::string PreparedLine(const RecordingFacts& facts, int32_t rate, double gainDb);
// The same for a level chosen by measuring, with the share of samples it
// clips: "..., raised 12.4 dB, 0.41 % of samples clipped."
std::string PreparedLine(const RecordingFacts& facts, int32_t rate, double gainDb, double clippedShare);

}  // namespace brasslark

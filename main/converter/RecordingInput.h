#pragma once

#include <cstdint>
#include <string>

#include "main/audio/RecordingReader.h"
#include "main/core/LogSink.h"
#include "main/core/StorageWidth.h"
#include "main/player/ReplaySpeed.h"

namespace brasslark {

// The speed a recording is converted at, and the rate it is prepared for:
// the rate the player for the width really plays that speed at.
struct RecordingSpeed {
  uint8_t SpeedByte = 0;
  int32_t Rate = 0;
};

// With the speed text, its speed; with SpeedSource::SampleRate, the speed
// nearest to the recording's own rate, or, where the width's player cannot
// play that rate on time (MinimumSpeed) or the timer's byte cannot hold it,
// the fastest (or slowest) speed it plays on time, with a "Warning: " line.
// The rate written for that speed gives the same speed byte back, so the
// converter's speed rules then find nothing to change.
RecordingSpeed RecordingSpeedFor(const SpeedChoice& speed, const PlayerCode& code, int32_t recordingRate,
                                 LogSink& sink);

// "Prepared: FLAC, 16-bit, 44,100 Hz, 2 channels, to 6,928 Hz mono, raised
// 9.5 dB.": what was done to a recording to convert it.
std::string PreparedLine(const RecordingFacts& facts, int32_t rate, double gainDb);
// The same for a level chosen by measuring, with the share of samples it
// clips: "..., raised 12.4 dB, 0.41 % of samples clipped."
std::string PreparedLine(const RecordingFacts& facts, int32_t rate, double gainDb, double clippedShare);

}  // namespace brasslark

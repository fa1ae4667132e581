#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "main/audio/RecordingPreparation.h"
#include "main/core/LogSink.h"
#include "main/player/DisplayTexts.h"
#include "main/player/PlayerOptions.h"

namespace brasslark {

// How a recording becomes the converter's input.
struct PrepareOptions {
  std::string InputPath;
  std::string OutputPath;
  // The player's speed as the speed box reads it; Rate, when set, wins.
  std::string SpeedText = DefaultSpeedText();
  std::optional<int32_t> Rate;
  // The loudest peak to full scale, or a gain of its own (0 keeps the level).
  LevelOption Level;
  Dither DitherKind = Dither::Tpdf;
  // The part of the recording to take, in seconds; a negative length takes
  // the rest.
  double StartSeconds = 0.0;
  double LengthSeconds = -1.0;
  // Shorten the result to what the converter takes from one file.
  bool Fit = false;
};

// Decodes the input, mixes it to mono, resamples it to the rate the player
// plays at, sets its level, dithers it to 8 bits and writes the canonical
// 8-bit unsigned mono WAVE file that the converter reads, with the player's
// true rate in its header, all in blocks (PreparedRecording), as the converter
// prepares a recording it is given. Reports each step through sink. Throws
// AudioError or FileError with the user's words; nothing is written then.
void RunPrepare(const PrepareOptions& options, LogSink& sink);

}  // namespace brasslark

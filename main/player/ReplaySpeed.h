#pragma once

#include <cstdint>
#include <string>

#include "main/converter/ConvertOptions.h"
#include "main/core/LogSink.h"

namespace brasslark {

// The TED timer clock the speed byte counts in, in Hz.
inline constexpr double TimerClock = 886723.5;

// The speed for a sample rate: the integer nearest to TimerClock / rate, a tie
// going to the even one.
int32_t SpeedForRate(int32_t rate);

// The speed byte written into the player for one file: from the speed text, or
// with SpeedSource::SampleRate from waveRate. May log "Warning: " lines.
uint8_t ReplaySpeedByte(const ConvertOptions& options, int32_t waveRate, LogSink& sink);

// The speed displays beside the speed box, for a spin position: "$80" and
// "6928" for 128.
std::string SpeedHexText(int position);
std::string ReplayFrequencyText(int position);

// "Green" for 5; empty outside 0..15.
std::string ColorName(int position);
// "(Green)" for 5: the caption of the colour label.
std::string ColorCaption(int position);

}  // namespace brasslark

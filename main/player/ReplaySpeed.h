#pragma once

#include <cstdint>
#include <string>

#include "main/converter/ConvertOptions.h"
#include "main/core/LogSink.h"

namespace brasslark {

// The speed byte written into the player for one file: from the speed text, or
// with SpeedSource::SampleRate from waveRate. May log "Warning: " lines.
uint8_t ReplaySpeedByte(const ConvertOptions& options, int32_t waveRate, LogSink& sink);

}  // namespace brasslark

#include "main/player/ReplaySpeed.h"

#include "stringz/Stringz.h"

namespace brasslark {

uint8_t ReplaySpeedByte(const ConvertOptions& options, int32_t, LogSink&) {
  return static_cast<uint8_t>(stringz::NumberOf(options.SpeedText));
}

}  // namespace brasslark

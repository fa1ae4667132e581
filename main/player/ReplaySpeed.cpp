#include "main/player/ReplaySpeed.h"

#include "stringz/Stringz.h"

namespace brasslark {

// Placeholders until the replay-speed rules are built.
int32_t SpeedForRate(int32_t) { return 0; }
uint8_t ReplaySpeedByte(const ConvertOptions& options, int32_t, LogSink&) {
  return static_cast<uint8_t>(stringz::NumberOf(options.SpeedText));
}
std::string SpeedHexText(int) { return "$80"; }
std::string ReplayFrequencyText(int) { return "44100"; }
std::string ColorName(int) { return {}; }
std::string ColorCaption(int) { return "lblColor"; }

}  // namespace brasslark

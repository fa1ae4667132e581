#pragma once

#include <cstdint>
#include <string>

#include "main/player/PlayerOptions.h"

namespace brasslark {

// The speed displays beside the speed box, for a spin position: "$80" and
// "6928" for 128. Position 0 plays as the timer's full count of
// ClocksOfSpeedZero clocks. A negative position has neither text.
std::string SpeedHexText(int position);
std::string ReplayFrequencyText(int position);

// "speed $80 (6,928 Hz)": a speed byte and the rate it plays at.
std::string SpeedAndRateText(uint8_t speedByte, int32_t rate);

// "4 bits", or "1 bit": a storage width as log lines and the help name it.
std::string WidthText(StorageWidth width);

// "Plus/4" or "C16", as log lines name the machine a program is for.
std::string MachineName(TargetMachine machine);

// "Green" for 5; empty outside 0..15.
std::string ColorName(int position);
// "(Green)" for 5: the caption of the colour label.
std::string ColorCaption(int position);

}  // namespace brasslark

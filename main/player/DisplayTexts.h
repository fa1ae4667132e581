#pragma once

#include <string>

namespace brasslark {

// The speed displays beside the speed box, for a spin position: "$80" and
// "6928" for 128. A negative position has no hexadecimal text, and a position
// of 0 or less no frequency: both give the empty text.
std::string SpeedHexText(int position);
std::string ReplayFrequencyText(int position);

// "Green" for 5; empty outside 0..15.
std::string ColorName(int position);
// "(Green)" for 5: the caption of the colour label.
std::string ColorCaption(int position);

}  // namespace brasslark

/*
 * Formats player settings as short display texts; speed positions below 0 and colours outside
 * 0..15 give an empty string instead of an error.
 */
#include "main/player/DisplayTexts.h"

#include <array>
#include <cstdio>

#include "main/player/ReplaySpeed.h"
#include "stringz/Stringz.h"

namespace brasslark {

std::string SpeedHexText(int position) {
  if (position < 0) return {};
  char digits[16];
  // Pads to two digits, so 5 gives "$05"; larger positions simply grow longer, well within the
  // buffer.
  std::snprintf(digits, sizeof digits, "$%02X", static_cast<unsigned>(position));
  return digits;
}

std::string DefaultSpeedText() { return SpeedHexText(DefaultSpeed); }

std::string ReplayFrequencyText(int position) {
  if (position < 0) return {};
  // Zero is replaced before the rate is computed, since it stands for a full timer count, not for
  // no clocks.
  return std::to_string(RateForSpeed(position == 0 ? ClocksOfSpeedZero : position));
}

// The rate is printed as passed, not derived from speedByte, so the caller must keep the two
// matching.
std::string SpeedAndRateText(uint8_t speedByte, int32_t rate) {
  return "speed " + SpeedHexText(speedByte) + " (" + stringz::HertzText(rate) + ")";
}

std::string WidthText(StorageWidth width) {
  return std::to_string(BitsOf(width)) + (width == StorageWidth::Bits1 ? " bit" : " bits");
}

std::string MachineName(TargetMachine machine) {
  switch (machine) {
    case TargetMachine::Plus4: return "Plus/4";
    case TargetMachine::C16: return "C16";
  }
  return {};  // not reached: the switch names every machine
}

std::string ColorName(int position) {
  static const std::array<const char*, 16> names = {
      "Black", "White",  "Red",          "Cyan", "Purple",     "Green",      "Blue",      "Yellow",
      "Orange", "Brown", "Yellow-Green", "Pink", "Blue-Green", "Light Blue", "Dark Blue", "Light Green"};
  if (position < 0 || position > 15) return {};
  return names[position];
}

// Outside 0..15 the name is empty and the caption becomes "()".
std::string ColorCaption(int position) { return "(" + ColorName(position) + ")"; }

}  // namespace brasslark

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "main/core/StorageWidth.h"

namespace brasslark {

// A replay speed byte and the rate in Hz the player really plays it at.
struct PlayerRate {
  int32_t Speed = 0;
  int32_t Rate = 0;
};

// The fastest speed (smallest byte) at which some width's player still
// writes every value on time; the slowest is 255.
int32_t FastestPlayableSpeed();

// The player's rate for a speed text as the speed box reads it ("$80", "128").
// Throws AudioError when no player plays that speed.
PlayerRate PlayerRateForSpeedText(const std::string& speedText);

// The speed nearest to a rate in Hz, and the rate that speed really plays
// at: a rate of 8,000 Hz gives speed $6F and 7,988 Hz. Written into a WAVE
// header, that rate gives the same speed back when the converter keeps the
// sample's speed. Throws AudioError when no player reaches the rate.
PlayerRate PlayerRateForRate(int32_t rate);

// The widths (widest first) whose player's loop cannot keep up with the speed.
std::vector<StorageWidth> WidthsTooSlowFor(int32_t speed);

}  // namespace brasslark

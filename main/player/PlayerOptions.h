#pragma once

#include <string>

#include "main/core/StorageWidth.h"

namespace brasslark {

// The speed and flash colour the window and the command line start with.
inline constexpr int DefaultSpeed = 128;
inline constexpr int DefaultFlashColor = 5;

// Where the player's replay speed comes from.
enum class SpeedSource {
  SpeedText,   // the speed box's number text
  SampleRate,  // the WAVE file's own rate
};

// The machine a program is made for; its memory bounds the program.
enum class TargetMachine {
  Plus4,  // 64 KB
  C16,    // C16 and C116: 16 KB
};

// What a Convert press asks of the player and the packing.
struct PlayerOptions {
  StorageWidth BitsPerSample = StorageWidth::Bits8;
  TargetMachine Machine = TargetMachine::Plus4;
  SpeedSource Speed = SpeedSource::SpeedText;
  std::string SpeedText = std::to_string(DefaultSpeed);
  int FlashColor = DefaultFlashColor;  // 0..15
};

}  // namespace brasslark

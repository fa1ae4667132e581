#pragma once

#include <string>

#include "main/core/StorageWidth.h"

namespace brasslark {

// The speed and flash colour the window and the command line start with.
inline constexpr int DefaultSpeed = 128;
inline constexpr int DefaultFlashColor = 5;
// "$80": the default speed as a speed text holds it (written as SpeedHexText
// writes a speed), the text the options and every command's --speed start
// from.
std::string DefaultSpeedText();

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

// Which player a program carries: the storage width's own, which plays each
// packed value through the conversion's table, or the delta player, which
// plays 2-bit codes through a state table made for the file (widths do not
// apply to it).
enum class PlayerKind { Packed, Delta };

// A player's code, as far as its pace and room go.
struct PlayerCode {
  PlayerKind Kind = PlayerKind::Packed;
  StorageWidth Width = StorageWidth::Bits8;  // the packed player's; the delta player's codes take 2 bits

  bool operator==(const PlayerCode&) const = default;
};

// The delta player's code, whatever the width.
inline constexpr PlayerCode DeltaPlayerCode{PlayerKind::Delta, StorageWidth::Bits2};

// Values in one data byte: the width's, or the delta player's four codes.
constexpr int ValuesPerDataByte(const PlayerCode& code) {
  return code.Kind == PlayerKind::Delta ? 4 : SamplesPerByte(code.Width);
}

// What a Convert press asks of the player and the packing.
struct PlayerOptions {
  PlayerKind Player = PlayerKind::Packed;
  StorageWidth BitsPerSample = StorageWidth::Bits8;
  TargetMachine Machine = TargetMachine::Plus4;
  SpeedSource Speed = SpeedSource::SpeedText;
  std::string SpeedText = DefaultSpeedText();
  int FlashColor = DefaultFlashColor;  // 0..15
};

// The player the options choose: the delta player, or the width's.
constexpr PlayerCode PlayerCodeOf(const PlayerOptions& options) {
  return options.Player == PlayerKind::Delta ? DeltaPlayerCode : PlayerCode{PlayerKind::Packed, options.BitsPerSample};
}

}  // namespace brasslark

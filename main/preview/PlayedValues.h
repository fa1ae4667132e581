#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "main/core/StorageWidth.h"
#include "main/player/PlayerImage.h"
#include "main/player/PlayerOptions.h"

namespace brasslark {

// One timer period of the player: the byte it writes to $FF11, or none for
// the period in which it reads the end marker and starts over.
struct PlayedValue {
  uint8_t SoundControl = 0;
  bool Restart = false;
  int Slot = 0;  // which value of its data byte, 0 first
};

// What one pass of the player through its data plays, and at what pace.
struct PlayerRun {
  StorageWidth Width = StorageWidth::Bits8;
  uint8_t SpeedByte = DefaultSpeed;
  std::vector<PlayedValue> Values;
  PlayerKind Player = PlayerKind::Packed;  // the delta player plays at a pace of its own

  PlayerCode Code() const { return Player == PlayerKind::Delta ? DeltaPlayerCode : PlayerCode{Player, Width}; }
};

// A program this tool wrote, as the machine sees it once loaded.
struct RecognizedProgram {
  StorageWidth Width = StorageWidth::Bits8;
  uint8_t SpeedByte = 0;
  uint8_t EofByte = 0;
  int32_t ValueCount = 0;
  PlayerLayout Layout{};
};

// Recognises a .prg file written by this tool from its image: the width's
// player code must match byte for byte what this tool emits, with the end
// marker, speed byte and data address taken from the file. Returns false for
// any other file.
bool RecognizeProgram(std::span<const uint8_t> file, RecognizedProgram& program);

// The values the recognised program plays, from its data start up to and
// including the end marker, each through the program's own volume table.
// Throws AudioError naming path when the data holds no end marker (the
// player would run on through memory).
PlayerRun ProgramRun(std::span<const uint8_t> file, const RecognizedProgram& program,
                     const std::string& path);

// The values a data file plays with a player for width, speed and volume
// table: every value of every byte, lowest bits first; no end marker.
PlayerRun DataRun(std::span<const uint8_t> data, StorageWidth width, uint8_t speedByte,
                  std::span<const uint8_t> volumeTable);

}  // namespace brasslark

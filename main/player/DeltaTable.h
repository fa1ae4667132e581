#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace brasslark {

// The delta player plays 2-bit codes, four to a data byte, through a state
// machine made for each file: every state has one output level and four
// successors, one per code. For each code the player moves to the successor
// and writes the new state's byte to $FF11, so two bits choose among four
// moves from wherever the sound is, not among four fixed levels.
inline constexpr int DeltaCodes = 4;
// The player indexes its successor table with code × 64 + state.
inline constexpr int MaxDeltaStates = 64;

// Where each of a data byte's four codes lies, in the order the player takes
// them: the shift that brings it to bits 0-1. The player's code extracts them
// in this order with the fewest shifts (see DeltaPlayerImage).
inline constexpr std::array<int, 4> DeltaCodeShifts = {6, 0, 4, 2};

struct DeltaTable {
  // Per state: the $FF11 byte it plays and the index of its level among the
  // levels the table uses (lowest first), which the border colour follows.
  std::vector<uint8_t> SoundControl;
  std::vector<uint8_t> LevelIndex;
  int LevelCount = 0;
  // Per state and code, the next state.
  std::vector<std::array<uint8_t, DeltaCodes>> Next;
  // The state before the first code; a pass ends in it again, so that a
  // restart goes on as if the sound went round.
  uint8_t Start = 0;

  int States() const { return static_cast<int>(SoundControl.size()); }
  bool operator==(const DeltaTable&) const = default;
};

// The codes packed four to a byte (DeltaCodeShifts); a last, partial byte is
// filled with code 0.
std::vector<uint8_t> PackDeltaCodes(std::span<const uint8_t> codes);

// The codes of packed bytes, in playing order.
std::vector<uint8_t> UnpackDeltaCodes(std::span<const uint8_t> packed);

// The states the player passes through for codes, one per code, from the
// table's start state. A successor outside the table reads as state 0, as no
// table this tool writes holds one.
std::vector<uint8_t> DeltaStates(const DeltaTable& table, std::span<const uint8_t> codes);

}  // namespace brasslark

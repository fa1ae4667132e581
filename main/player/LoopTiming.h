#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace brasslark {

// How many CPU cycles the player's loop spends on each value, counted from
// the 6502 code of a program image.
//
// A value slot begins where it clears the timer flag (STA $FF09). The count
// for a slot is the longest path from there to the next slot's STA $FF09,
// taking the wait for the timer as already over: the end-marker test, the
// carry into the pointer's high byte, the closing step, the 8-bit sound
// set-up and a table read that crosses a page (the value index may reach
// maxIndex) all count when they lie on the way. Slots come in address order,
// so the last one's count leads back to the first.
std::vector<int> SlotCycles(std::span<const uint8_t> image, int maxIndex);

// The same, where the highest index of each table read with absolute,X
// depends on the table: maxIndexOf gets the instruction's address operand.
std::vector<int> SlotCycles(std::span<const uint8_t> image, const std::function<int(uint16_t)>& maxIndexOf);

}  // namespace brasslark

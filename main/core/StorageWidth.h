#pragma once

namespace brasslark {

// Bits each packed value takes in the output: the four widths the player
// plays. The enumerators' values are the bit counts.
enum class StorageWidth { Bits1 = 1, Bits2 = 2, Bits4 = 4, Bits8 = 8 };

constexpr int BitsOf(StorageWidth width) { return static_cast<int>(width); }

// Samples stored in one byte: 8, 4, 2 or 1.
constexpr int SamplesPerByte(StorageWidth width) { return 8 / BitsOf(width); }

}  // namespace brasslark

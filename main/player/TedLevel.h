#pragma once

#include <cstdint>
#include <optional>

#include "main/core/StorageWidth.h"

namespace brasslark {

// The TED's sound output for a byte written to its sound control register
// $FF11, in steps of one volume unit of one voice: 0 to 16.
//
// - D/A mode (bit 7 set): the enabled voices (bit 4 voice 1, bit 5 voice 2)
//   are held high, so the level is the volume (bits 0-3; only 0 to 8 are
//   distinct, 9 to 15 sound as 8) times the number of enabled voices. $90-$98
//   give 0..8, $B0-$B8 give 0, 2, ..., 16.
// - Without bit 7 the level depends on the voices' frequencies. The 8-bit
//   player sets voice 1 to $3FD and voice 2 to $3FE before every data byte:
//   voice 2 then stays high and counts in full, voice 1 toggles so fast that
//   it averages to half its level. So $11 gives 0.5, $13 1.5, $33 4.5 and
//   $37 10.5: the half steps between the D/A levels. The other players set
//   no frequencies, and there such a byte has no defined level: nullopt.
// - Bit 6 (voice 2 noise) is taken as adding nothing: its output is not
//   steady in either mode.
std::optional<double> TedOutputLevel(uint8_t soundControl, StorageWidth playerWidth);

// The highest level TedOutputLevel gives.
inline constexpr double MaxTedLevel = 16.0;

// The corner in Hz of a first-order low-pass that stands in for the
// machine's output stage and speaker, behind the levels (RenderPreview).
inline constexpr double OutputLowPassHz = 10000.0;

}  // namespace brasslark

/*
 * Works out a sound level from one control byte, testing bit 7 before the player's width because
 * D/A mode gives a level at every width.
 */
#include "main/player/TedLevel.h"

#include <algorithm>

namespace brasslark {

std::optional<double> TedOutputLevel(uint8_t soundControl, StorageWidth playerWidth) {
  // With the cap, $9F gives 8, the same as $98.
  const double volume = std::min(soundControl & 0x0F, 8);
  const bool voice1 = (soundControl & 0x10) != 0;
  const bool voice2 = (soundControl & 0x20) != 0;
  if ((soundControl & 0x80) != 0) return volume * ((voice1 ? 1 : 0) + (voice2 ? 1 : 0));
  if (playerWidth != StorageWidth::Bits8) {
    if (!voice1 && !voice2) return 0.0;  // no voice on: silent whatever the frequencies
    return std::nullopt;
  }
  return volume * ((voice1 ? 0.5 : 0.0) + (voice2 ? 1.0 : 0.0));
}

}  // namespace brasslark

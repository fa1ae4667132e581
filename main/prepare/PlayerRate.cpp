/*
 * Turns a speed text or a rate into a speed that at least one player width can keep up with, plus
 * the rate it really gives. Both entry points refuse what falls outside the range from
 * FastestPlayableSpeed to 255, where a larger number plays slower.
 */
#include "main/prepare/PlayerRate.h"

#include <algorithm>

#include "main/audio/AudioError.h"
#include "main/player/DisplayTexts.h"
#include "main/player/ReplaySpeed.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

constexpr int32_t SlowestSpeed = 0xFF;
// WidthsTooSlowFor returns its widths in this order.
constexpr StorageWidth Widths[] = {StorageWidth::Bits8, StorageWidth::Bits4, StorageWidth::Bits2,
                                   StorageWidth::Bits1};

std::string PlayableRange() {
  const int32_t fastest = FastestPlayableSpeed();
  return "the player plays speeds " + SpeedHexText(fastest) + " to " + SpeedHexText(SlowestSpeed) +
         " (" + std::to_string(fastest) + " to " + std::to_string(SlowestSpeed) + "), that is " +
         stringz::ThousandsStr(RateForSpeed(SlowestSpeed)) + " to " +
         stringz::HertzText(RateForSpeed(fastest));
}

bool Playable(int32_t speed) { return speed >= FastestPlayableSpeed() && speed <= SlowestSpeed; }

}  // namespace

int32_t FastestPlayableSpeed() {
  int32_t fastest = SlowestSpeed;
  // The smallest minimum wins, whichever width has it: 43, 29, 31 and 32 give 29, from the 4-bit
  // player.
  for (const StorageWidth width : Widths) fastest = std::min<int32_t>(fastest, MinimumSpeed(width));
  return fastest;
}

PlayerRate PlayerRateForSpeedText(const std::string& speedText) {
  const int32_t speed = stringz::NumberOf(speedText);
  // Speed 300 is refused here, not wrapped to a byte.
  if (!Playable(speed)) {
    throw AudioError("Speed \"" + speedText + "\" cannot be played: " + PlayableRange() + ".");
  }
  return {speed, RateForSpeed(speed)};
}

PlayerRate PlayerRateForRate(int32_t rate) {
  const int32_t speed = SpeedForRate(rate);
  if (rate <= 0 || !Playable(speed)) {
    throw AudioError("A rate of " + stringz::HertzText(rate) + " cannot be played: " +
                     PlayableRange() + ".");
  }
  return {speed, RateForSpeed(speed)};
}

std::vector<StorageWidth> WidthsTooSlowFor(int32_t speed) {
  std::vector<StorageWidth> widths;
  for (const StorageWidth width : Widths) {
    // Speed 30 lists 8, 2 and 1 bits, but not 4.
    if (speed < MinimumSpeed(width)) widths.push_back(width);
  }
  return widths;
}

}  // namespace brasslark

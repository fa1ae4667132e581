/*
 * Takes each playable speed to its rate and back.
 */
#include "main/prepare/PlayerRate.h"

#include <gtest/gtest.h>

#include <string>

#include "main/player/ReplaySpeed.h"

namespace brasslark {
namespace {

TEST(PlayerRate, EverySpeedComesBackFromItsRate) {
  for (int32_t speed = FastestPlayableSpeed(); speed <= 0xFF; ++speed) {
    const PlayerRate fromText = PlayerRateForSpeedText(std::to_string(speed));
    EXPECT_EQ(SpeedForRate(fromText.Rate), speed) << "speed " << speed;
    // A rate one above the speed's own must still select that speed, and Rate must report the
    // speed's own figure, not the request.
    const PlayerRate fromRate = PlayerRateForRate(fromText.Rate + 1);
    EXPECT_EQ(fromRate.Speed, speed) << "speed " << speed;
    EXPECT_EQ(fromRate.Rate, fromText.Rate);
  }
}

}  // namespace
}  // namespace brasslark

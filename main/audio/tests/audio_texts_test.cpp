/*
 * Checks the exact wording of two texts, with thousands set apart by commas.
 */
#include "main/audio/AudioTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace brasslark {
namespace {

TEST(AudioTexts, SamplesSecondsAndRate) {
  // 9006 / 6928 is 1.29994, shown as 1.30.
  EXPECT_EQ(WroteText("out/song.wav", 9006, 6928), "Wrote out/song.wav: 9,006 samples, 1.30 seconds at 6,928 Hz");
  EXPECT_EQ(PlayingText(57330, 44100), "Playing: 57,330 samples, 1.30 seconds at 44,100 Hz");
}

}  // namespace
}  // namespace brasslark

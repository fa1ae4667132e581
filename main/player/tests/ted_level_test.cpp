#include "main/player/TedLevel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/CaseNames.h"

namespace brasslark {
namespace {

struct LevelCase {
  uint8_t SoundControl;
  int Bits;
  std::optional<double> Level;
};

class TedLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(TedLevels, FollowTheOutputModel) {
  EXPECT_EQ(TedOutputLevel(GetParam().SoundControl, static_cast<StorageWidth>(GetParam().Bits)), GetParam().Level)
      << std::hex << int{GetParam().SoundControl};
}

INSTANTIATE_TEST_SUITE_P(
    SoundControlBytes, TedLevels,
    ::testing::Values(
        // D/A mode: volume (9..15 as 8) times the enabled voices, at any width.
        LevelCase{0x90, 4, 0.0}, LevelCase{0x95, 4, 5.0}, LevelCase{0x98, 1, 8.0},
        LevelCase{0x9F, 2, 8.0}, LevelCase{0xB5, 4, 10.0}, LevelCase{0xB8, 8, 16.0},
        LevelCase{0xA3, 8, 3.0}, LevelCase{0x88, 4, 0.0},
        // Locked voices at 8 bits: voice 2 in full, voice 1 at half.
        LevelCase{0x11, 8, 0.5}, LevelCase{0x13, 8, 1.5}, LevelCase{0x17, 8, 3.5},
        LevelCase{0x33, 8, 4.5}, LevelCase{0x37, 8, 10.5}, LevelCase{0x28, 8, 8.0},
        // Without frequencies set up there is no defined level.
        LevelCase{0x11, 4, std::nullopt}, LevelCase{0x33, 1, std::nullopt},
        LevelCase{0x05, 2, 0.0}),
    [](const auto& info) {
      return "Bits" + std::to_string(info.param.Bits) + "Control" + testsupport::HexName(info.param.SoundControl);
    });

}  // namespace
}  // namespace brasslark

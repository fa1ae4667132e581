/*
 * Checks the arithmetic between sample rates and timer speeds, the texts that show a speed or
 * colour, and the warnings a file's speed gives. Behind it all is one relation: the rate is
 * 1,773,447 / (2 * speed), rounded to the nearest whole number with ties to even. The last suite
 * runs the whole path, from a speed source and text through SpeedChoiceOf and SpeedOfFile to the
 * byte the player gets, the rate it really reaches and the exact warning lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/player/DisplayTexts.h"
#include "main/player/ReplaySpeed.h"
#include "support/CaseNames.h"

namespace brasslark {
namespace {

// The speed is a full 32-bit number here because SpeedForRate does not cut it to the timer's byte:
// a rate of 2,000 Hz gives 443. The wrap to a byte shows up later, in SpeedOfFileTest.
struct RateCase {
  int32_t rate;
  int32_t speed;
};

class SpeedForRateTest : public testing::TestWithParam<RateCase> {};

TEST_P(SpeedForRateTest, RoundsToTheNearestTiesToEven) {
  EXPECT_EQ(SpeedForRate(GetParam().rate), GetParam().speed);
}

// The ties tell rounding to even from rounding half up: a rate of 1,773,447 gives 0.5 and must
// become 0, while one Hz less gives slightly more than 0.5 and becomes 1. 3,470 Hz is the first
// step beyond a byte, with 255.54 rounding to 256. Zero and negative rates give speed 0 instead of
// a division by zero or a negative speed.
INSTANTIATE_TEST_SUITE_P(
    Rates, SpeedForRateTest,
    testing::Values(RateCase{8000, 111}, RateCase{11025, 80}, RateCase{22050, 40},
                    RateCase{44100, 20}, RateCase{1229, 722},  // 721.5: a tie
                    RateCase{3470, 256}, RateCase{2000, 443}, RateCase{1773447, 0},  // 0.5: a tie
                    RateCase{1773446, 1}, RateCase{1, 886724}, RateCase{0, 0},
                    RateCase{-8000, 0}),
    [](const auto& info) { return testsupport::CaseName("rate " + std::to_string(info.param.rate)); });

// A position is the speed itself, and both texts are derived from it. It may lie outside a byte:
// 256 still has a text, and -1 gives two empty ones.
struct DisplayCase {
  int position;
  const char* hex;
  const char* frequency;
};

// GoogleTest finds this by its name and argument type and uses it in failure messages; without it
// a struct like this is printed as raw bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << "position " << c.position; }

class SpeedDisplays : public testing::TestWithParam<DisplayCase> {};

TEST_P(SpeedDisplays, ShowHexAndFrequency) {
  EXPECT_EQ(SpeedHexText(GetParam().position), GetParam().hex);
  EXPECT_EQ(ReplayFrequencyText(GetParam().position), GetParam().frequency);
}

// 1,773,447 is 3 * 13 * 37 * 1,229, so positions 1, 3, 13, 37, 39 and 111 all give a frequency
// ending in exactly one half. Ties to even send them both ways: 13 gives 68,209.5 and goes up to
// 68210, while 111 gives 7,988.5 and goes down to 7988. Position 0 stands for 65,536 timer clocks,
// so it shows 1,773,447 / 131,072 = 13.5, rounded to 14, and not an error.
INSTANTIATE_TEST_SUITE_P(
    Positions, SpeedDisplays,
    testing::Values(DisplayCase{128, "$80", "6928"}, DisplayCase{1, "$01", "886724"},
                    DisplayCase{3, "$03", "295574"},  // 295574.5, a tie
                    DisplayCase{13, "$0D", "68210"}, DisplayCase{37, "$25", "23966"},
                    DisplayCase{39, "$27", "22736"}, DisplayCase{111, "$6F", "7988"},
                    DisplayCase{255, "$FF", "3477"}, DisplayCase{256, "$100", "3464"},
                    DisplayCase{0, "$00", "14"}, DisplayCase{-1, "", ""}),
    [](const auto& info) { return testsupport::CaseName("position " + std::to_string(info.param.position)); });

TEST(ColorNames, NameEveryTedColourAndNothingElse) {
  // The order is the contract: a name's index is the colour number, so swapping two names would
  // mislabel both colours.
  const std::vector<std::string> names = {
      "Black",  "White", "Red",          "Cyan", "Purple",     "Green",      "Blue",      "Yellow",
      "Orange", "Brown", "Yellow-Green", "Pink", "Blue-Green", "Light Blue", "Dark Blue", "Light Green"};
  for (int position = 0; position < 16; ++position) {
    EXPECT_EQ(ColorName(position), names[position]);
    EXPECT_EQ(ColorCaption(position), "(" + names[position] + ")");
  }
  // These are the nearest positions on either side of the valid range 0 to 15. The caption keeps
  // its brackets even when there is no name to put in them.
  for (int position : {-1, 16}) {
    EXPECT_EQ(ColorName(position), "");
    EXPECT_EQ(ColorCaption(position), "()");
  }
}

struct SpeedCase {
  const char* name;
  SpeedSource source;
  int bits;
  // A value of 0 or below means the sample has no usable rate: a speed taken from the rate then
  // falls back to the speed text, and a speed taken from the text is not compared with it.
  int32_t waveRate;
  const char* speedText;
  uint8_t speedByte;
  // The expected warnings in full and in order; an empty list means that the case must stay
  // silent.
  std::vector<std::string> lines;
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class SpeedOfFileTest : public testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedOfFileTest, KeepsTheByteOfEightBitSamplesAndSaysWhatPlays) {
  const SpeedChoice speed = SpeedChoiceOf(GetParam().source, GetParam().speedText);
  const PlayerCode player{PlayerKind::Packed, static_cast<StorageWidth>(GetParam().bits)};
  CollectingLogSink sink;
  // What the speed text alone gives a run says once, ahead of the file's own
  // lines.
  if (const std::optional<std::string> warning = SpeedTextWarning(speed, player, GetParam().speedText)) {
    sink.Warn(*warning);
  }
  // With AsAsked a speed beyond a byte is not refused but loses its high bits: 300 becomes 300 -
  // 256 = 44, which is $2C, and -1 becomes $FF.
  const FileSpeed file = SpeedOfFile(speed, player, GetParam().waveRate, RateFit::AsAsked);
  for (const std::string& warning : file.Warnings) sink.Warn(warning);
  EXPECT_EQ(file.Byte, GetParam().speedByte);
  // The reported rate must be the one the loop reaches, not the one the timer asks for: speed 20
  // at 8 bits asks for 44,336 Hz but plays at 20,621 Hz.
  EXPECT_EQ(file.Rate, PlayedRate(file.Byte, player));
  EXPECT_EQ(sink.lines, GetParam().lines);
}

constexpr SpeedSource Text = SpeedSource::SpeedText;
constexpr SpeedSource Rate = SpeedSource::SampleRate;

// The width decides whether a speed is too fast. A rate of 22,050 Hz needs 1,773,447 / 44,100 =
// 40.2, so speed 40: the 8-bit loop needs at least 43 and warns, while the 1-bit loop manages from
// 32 and stays silent. When the rate sets the speed, an unreadable speed text such as "abc" does
// no harm, because it is used only if the rate is unusable. With neither rate nor text, two
// warnings come, first for the missing rate and then for the resulting speed 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedOfFileTest,
    testing::Values(
        SpeedCase{"text $80 for 44100", Text, 4, 44100, "$80", 0x80,
                  {"Warning: the sample's rate is 44,100 Hz, but speed $80 plays it at 6,928 Hz, 32.0 "
                   "semitones lower; keep the sample's speed (\"Keep sample's speed\", --keep-rate) to "
                   "play it at its own rate."}},
        SpeedCase{"text $80 for 8000", Text, 8, 8000, "$80", 0x80,
                  {"Warning: the sample's rate is 8,000 Hz, but speed $80 plays it at 6,928 Hz, 2.5 "
                   "semitones lower; keep the sample's speed (\"Keep sample's speed\", --keep-rate) to "
                   "play it at its own rate."}},
        SpeedCase{"text $80 for 4000", Text, 2, 4000, "$80", 0x80,
                  {"Warning: the sample's rate is 4,000 Hz, but speed $80 plays it at 6,928 Hz, 9.5 "
                   "semitones higher; keep the sample's speed (\"Keep sample's speed\", --keep-rate) to "
                   "play it at its own rate."}},
        // Within 2 % of the rate played: 6,928 Hz from 6,792 up to 7,069 Hz.
        SpeedCase{"text $80 for 7069", Text, 4, 7069, "$80", 0x80, {}},
        SpeedCase{"text $80 for 6793", Text, 4, 6793, "$80", 0x80, {}},
        SpeedCase{"text $80 for 7071", Text, 4, 7071, "$80", 0x80,
                  {"Warning: the sample's rate is 7,071 Hz, but speed $80 plays it at 6,928 Hz, 0.4 "
                   "semitones lower; keep the sample's speed (\"Keep sample's speed\", --keep-rate) to "
                   "play it at its own rate."}},
        SpeedCase{"text 111 for 8000", Text, 4, 8000, "111", 0x6F, {}},
        // The rate compared is what the player really plays when its loop falls behind.
        SpeedCase{"text 20 for 44100 outruns the loop",
                  Text, 8, 44100, "20", 0x14,
                  {"Warning: speed 20 asks for 44,336 Hz; the player gets speed $14, faster "
                   "than the 8-bit player's loop can always go (speed 43 and up): some values "
                   "come late, and it plays at about 20,621 Hz.",
                   "Warning: the sample's rate is 44,100 Hz, but speed $14 plays it at 20,621 Hz, 13.2 "
                   "semitones lower; keep the sample's speed (\"Keep sample's speed\", --keep-rate) to "
                   "play it at its own rate."}},
        SpeedCase{"text 128 ignores the rate", Text, 8, 0, " 128 ", 0x80, {}},
        SpeedCase{"rate 8000", Rate, 8, 8000, "abc", 0x6F, {}},
        SpeedCase{"rate 11025", Rate, 4, 11025, "128", 0x50, {}},
        SpeedCase{"lowest rate that fits", Rate, 4, 3478, "128", 0xFF, {}},
        SpeedCase{"text 300 wraps",
                  Text, 4, 0, "300", 0x2C,
                  {"Warning: speed 300 does not fit in the timer's byte; the player gets speed "
                   "$2C and plays at 20,153 Hz."}},
        SpeedCase{"text -1 wraps",
                  Text, 4, 0, "-1", 0xFF,
                  {"Warning: speed -1 does not fit in the timer's byte; the player gets speed "
                   "$FF and plays at 3,477 Hz."}},
        SpeedCase{"text abc",
                  Text, 2, 0, "abc", 0x00,
                  {"Warning: the speed text \"abc\" gives speed 0; the player gets speed $00, "
                   "which the timer counts as 65,536 clocks, and plays at 14 Hz."}},
        SpeedCase{"text 20 outruns the loop",
                  Text, 4, 0, "20", 0x14,
                  {"Warning: speed 20 asks for 44,336 Hz; the player gets speed $14, faster "
                   "than the 4-bit player's loop can always go (speed 29 and up): some values "
                   "come late, and it plays at about 35,118 Hz."}},
        SpeedCase{"no rate",
                  Rate, 4, 0, "128", 0x80,
                  {"Warning: the sample has no usable rate; using speed $80 (6,928 Hz) instead."}},
        SpeedCase{"negative rate",
                  Rate, 1, -22050, "$40", 0x40,
                  {"Warning: the sample has no usable rate; using speed $40 (13,855 Hz) instead."}},
        SpeedCase{"no rate and no speed",
                  Rate, 8, 0, "", 0x00,
                  {"Warning: the sample has no usable rate; using speed $00 (14 Hz) instead.",
                   "Warning: the speed is 0; the player gets speed $00, which "
                   "the timer counts as 65,536 clocks, and plays at 14 Hz."}},
        SpeedCase{"rate 3000 wraps",
                  Rate, 4, 3000, "128", 0x28,
                  {"Warning: a rate of 3,000 Hz needs speed 296, which does not fit in the "
                   "timer's byte; the player gets speed $28 and plays at 22,168 Hz."}},
        SpeedCase{"rate 3470 wraps to 0",
                  Rate, 2, 3470, "128", 0x00,
                  {"Warning: a rate of 3,470 Hz needs speed 256, which does not fit in the "
                   "timer's byte; the player gets speed $00, which the timer counts as 65,536 "
                   "clocks, and plays at 14 Hz."}},
        SpeedCase{"rate 2000 wraps",
                  Rate, 1, 2000, "128", 0xBB,
                  {"Warning: a rate of 2,000 Hz needs speed 443, which does not fit in the "
                   "timer's byte; the player gets speed $BB and plays at 4,742 Hz."}},
        SpeedCase{"rate beyond the timer",
                  Rate, 4, 1773447, "128", 0x00,
                  {"Warning: a rate of 1,773,447 Hz needs speed 0; the player gets speed $00, "
                   "which the timer counts as 65,536 clocks, and plays at 14 Hz."}},
        SpeedCase{"rate 44100 outruns the loop",
                  Rate, 8, 44100, "128", 0x14,
                  {"Warning: a rate of 44,100 Hz needs speed 20; the player gets speed $14, "
                   "faster than the 8-bit player's loop can always go (speed 43 and up): some "
                   "values come late, and it plays at about 20,621 Hz."}},
        SpeedCase{"rate 22050 outruns only the 8-bit loop",
                  Rate, 8, 22050, "128", 0x28,
                  {"Warning: a rate of 22,050 Hz needs speed 40; the player gets speed $28, "
                   "faster than the 8-bit player's loop can always go (speed 43 and up): some "
                   "values come late, and it plays at about 20,621 Hz."}},
        SpeedCase{"rate 22050 at 1 bit", Rate, 1, 22050, "128", 0x28, {}}),
    [](const auto& info) { return testsupport::CaseName(info.param.name); });

}  // namespace
}  // namespace brasslark

/*
 * Checks how selecting a conversion turns its ranges line into the 256-entry value map, the
 * messages and log lines, and the storage width buttons. The first group feeds one ranges line per
 * case through SelectConversion and compares the results with the case's own expectations. Further
 * tests select several times on one state, because the value map lives on between selections, or
 * start without definitions. The buttons are also checked by value count alone, and very large or
 * random lines must still give a bounded report.
 */
#include "main/conversions/ConversionState.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace brasslark {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WidthButtons, outside the unnamed one below.
void PrintTo(const WidthButtons& buttons, std::ostream* out) {
  *out << "{1 bit " << (buttons.Bits1Enabled ? "on" : "off") << ", 2 bits " << (buttons.Bits2Enabled ? "on" : "off")
       << ", 4 bits " << (buttons.Bits4Enabled ? "on" : "off") << ", checked " << BitsOf(buttons.CheckedBits) << "}";
}

namespace {

// Entries no run reaches keep this, so a test sees exactly what was written.
constexpr uint8_t Untouched = 0xEE;

// Enabled states of the 1-, 2- and 4-bit buttons and the checked width.
const WidthButtons OneBit{true, true, true, StorageWidth::Bits1};
// Three or four values: 1 bit tells only two apart, so its button is off and 2 bits, the narrowest
// width left, is checked.
const WidthButtons TwoBits{false, true, true, StorageWidth::Bits2};
const WidthButtons FourBits{false, false, true, StorageWidth::Bits4};
const WidthButtons EightBits{false, false, false, StorageWidth::Bits8};

// The separator belongs to the item, so Repeated("16;", 16) ends with one and is still sixteen
// items: a last separator closes an item and opens none.
std::string Repeated(const std::string& item, int times) {
  std::string line;
  for (int i = 0; i < times; ++i) line += item;
  return line;
}

// One ranges line with what selecting it must produce. Messages and log lines are compared whole
// and in order, so one report too many fails as well.
struct SelectCase {
  const char* Label;
  std::string Ranges;
  std::vector<std::string> Messages;
  std::vector<std::string> LogLines;
  // Gives Untouched for sample bytes no run reaches. The result is not narrowed to a byte, so
  // where item numbers pass 255 it must be the low eight bits: item 257 is expected as 1.
  std::function<int(int)> ValueOf;  // expected ValueMap entry of each sample byte
  WidthButtons Buttons;
};

void PrintTo(const SelectCase& selectCase, std::ostream* out) { *out << selectCase.Label; }

class SelectConversionTest : public testing::TestWithParam<SelectCase> {};

TEST_P(SelectConversionTest, BuildsTheValueMapAndReports) {
  const SelectCase& expected = GetParam();
  ConversionState state;
  // The second definition has ValueCount 0 whatever its line holds, so the logged count and the
  // buttons can match only when they are worked out from the line itself.
  state.Conversions = {TConversion{"First", 1, "256", "$98"}, TConversion{"Second", 0, expected.Ranges, ""}};
  state.ValueMap.fill(Untouched);
  CollectingLogSink sink;

  // The index counts from 1. If the first definition were used instead, its single run of 256
  // would fill the map with zeros.
  WidthButtons buttons = state.SelectConversion(2, sink);

  EXPECT_EQ(state.ConversionIndex, 2);
  EXPECT_EQ(sink.messages, expected.Messages);
  EXPECT_EQ(sink.lines, expected.LogLines);
  EXPECT_EQ(buttons, expected.Buttons);
  for (int s = 0; s < 256; ++s) {
    // Stops at the first wrong entry, since one misread run length shifts the entries behind it
    // too.
    ASSERT_EQ(state.ValueMap[static_cast<size_t>(s)], expected.ValueOf(s)) << "sample byte " << s;
  }
}

const char* const Uses2 = "Using conversion #2: 2 values";

// Runs are laid end to end and each item gives its position, from 0, as the value. With 16;;240
// the empty item fills nothing but still uses up value 1, so bytes 16 to 255 become 2 and the
// count is 3. A zero or negative run does the same without a message. Blanks may stand in front of
// a number, not behind it. $10, x10 and 0x10 all mean 16, so the hexadecimal case sums to 5 * 16 +
// 175 + 1 = 256. After eight unreadable runs only a count follows.
INSTANTIATE_TEST_SUITE_P(
    RangesLines, SelectConversionTest,
    testing::Values(
        SelectCase{"TwoHalves", "128;128", {}, {Uses2}, [](int s) { return s < 128 ? 0 : 1; }, OneBit},
        SelectCase{"TrailingSeparator", "128;128;", {}, {Uses2}, [](int s) { return s < 128 ? 0 : 1; }, OneBit},
        SelectCase{"WhiteSpaceAroundTheLine", " \t128;128;\t ", {}, {Uses2},
                   [](int s) { return s < 128 ? 0 : 1; }, OneBit},
        SelectCase{"SixteenRunsOfSixteen", Repeated("16;", 16), {}, {"Using conversion #2: 16 values"},
                   [](int s) { return s / 16; }, FourBits},
        SelectCase{"ThreeValues", "86;85;85", {}, {"Using conversion #2: 3 values"},
                   [](int s) { return s < 86 ? 0 : s < 171 ? 1 : 2; }, TwoBits},
        SelectCase{"FourValues", "64;64;64;64", {}, {"Using conversion #2: 4 values"},
                   [](int s) { return s / 64; }, TwoBits},
        SelectCase{"FiveValues", "52;51;51;51;51", {}, {"Using conversion #2: 5 values"},
                   [](int s) { return s < 52 ? 0 : 1 + (s - 52) / 51; }, FourBits},
        SelectCase{"SeventeenValues", "16;" + Repeated("15;", 16), {}, {"Using conversion #2: 17 values"},
                   [](int s) { return s < 16 ? 0 : 1 + (s - 16) / 15; }, EightBits},
        SelectCase{"OneValue", "256", {}, {"Using conversion #2: 1 values"}, [](int) { return 0; }, OneBit},
        SelectCase{"BlankBeforeARunIsAllowed", " 16; 240", {}, {Uses2}, [](int s) { return s < 16 ? 0 : 1; },
                   OneBit},
        SelectCase{"BlankBehindARunIsRefused", "16 ;240", {"Could not evaluate: \"16 \""},
                   {Uses2, "Warning: conversion #2 runs cover 240 of 256 sample values; the other 16 keep the "
                           "values they had before."},
                   [](int s) { return s < 240 ? 1 : Untouched; }, OneBit},
        SelectCase{"TabBeforeARunIsRefused", "16;\t240", {"Could not evaluate: \"\t240\""},
                   {Uses2, "Warning: conversion #2 runs cover 16 of 256 sample values; the other 240 keep the "
                           "values they had before."},
                   [](int s) { return s < 16 ? 0 : Untouched; }, OneBit},
        SelectCase{"HexadecimalRuns", "$10;x10;X10;0x10;0X10;$aF;1", {}, {"Using conversion #2: 7 values"},
                   [](int s) { return s < 80 ? s / 16 : s < 255 ? 5 : 6; }, FourBits},
        SelectCase{"SignedDecimalRun", "+128;128", {}, {Uses2}, [](int s) { return s < 128 ? 0 : 1; }, OneBit},
        SelectCase{"EmptyItemIsAValue", "16;;240", {"Could not evaluate: \"\""}, {"Using conversion #2: 3 values"},
                   [](int s) { return s < 16 ? 0 : 2; }, TwoBits},
        SelectCase{"BlankBehindTheLastSeparator", "8;8; ", {}, {Uses2, "Warning: conversion #2 runs cover 16 of 256 "
                                                                       "sample values; the other 240 keep the values "
                                                                       "they had before."},
                   [](int s) { return s < 8 ? 0 : s < 16 ? 1 : Untouched; }, OneBit},
        SelectCase{"ZeroRunInTheMiddle", "100;0;156", {}, {"Using conversion #2: 3 values"},
                   [](int s) { return s < 100 ? 0 : 2; }, TwoBits},
        SelectCase{"NegativeRunInTheMiddle", "100;-5;156", {}, {"Using conversion #2: 3 values"},
                   [](int s) { return s < 100 ? 0 : 2; }, TwoBits},
        SelectCase{"EmptyLine", "", {"Could not evaluate: \"\""},
                   {"Using conversion #2: 1 values", "Warning: conversion #2 runs cover 0 of 256 sample values; the "
                                                     "other 256 keep the values they had before."},
                   [](int) { return Untouched; }, OneBit},
        SelectCase{"RunsBeyondTheTable", "200;100", {},
                   {Uses2, "Warning: conversion #2 runs cover 300 sample values; the 44 beyond 256 were ignored."},
                   [](int s) { return s < 200 ? 0 : 1; }, OneBit},
        SelectCase{"HugeRunsDoNotOverflow", "2147483647;2147483647", {},
                   {Uses2, "Warning: conversion #2 runs cover 4294967294 sample values; the 4294967038 beyond 256 "
                           "were ignored."},
                   [](int) { return 0; }, OneBit},
        SelectCase{"RunsShortOfTheTable", "100;100", {},
                   {Uses2, "Warning: conversion #2 runs cover 200 of 256 sample values; the other 56 keep the values "
                           "they had before."},
                   [](int s) { return s < 100 ? 0 : s < 200 ? 1 : Untouched; }, OneBit},
        SelectCase{"ValuesKeepTheirLowEightBits", Repeated("0;", 257) + "256", {},
                   {"Using conversion #2: 258 values"}, [](int) { return 1; }, EightBits},
        SelectCase{"ManyUnreadableRuns", Repeated("?;", 10) + "256",
                   std::vector<std::string>(8, "Could not evaluate: \"?\""),
                   {"Using conversion #2: 11 values",
                    "Warning: conversion #2 has 2 more run lengths that could not be evaluated; no message was "
                    "shown for them."},
                   [](int) { return 10; }, FourBits},
        // As many items as a large definitions line holds: the same eight
        // messages and one count, the last run's value kept to its low 8 bits.
        SelectCase{"AMillionUnreadableRuns", Repeated("?;", 1000000) + "256",
                   std::vector<std::string>(8, "Could not evaluate: \"?\""),
                   {"Using conversion #2: 1000001 values",
                    "Warning: conversion #2 has 999992 more run lengths that could not be evaluated; no message was "
                    "shown for them."},
                   [](int) { return 1000000 % 256; }, EightBits}),
    [](const testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.Label); });

// The second selection covers bytes 0 to 127 and must leave the rest of the first one's work in
// place: byte 100 changes from 6 to 1, while byte 200 keeps its 12.
TEST(SelectConversion, NeverClearsTheValueMap) {
  ConversionState state;
  state.Conversions = {TConversion{"Sixteen", 16, Repeated("16;", 16), ""}, TConversion{"Half", 2, "64;64", ""}};
  CollectingLogSink sink;
  state.SelectConversion(1, sink);
  state.SelectConversion(2, sink);
  for (int s = 0; s < 256; ++s) {
    ASSERT_EQ(state.ValueMap[static_cast<size_t>(s)], s < 64 ? 0 : s < 128 ? 1 : s / 16) << "sample byte " << s;
  }
}

// Going from wide to narrow and back shows that no width is carried over: the result follows the
// line just selected, with 17, 2 and again 17 values.
TEST(SelectConversion, EachSelectionChecksItsOwnNarrowestWidth) {
  ConversionState state;
  state.Conversions = {TConversion{"Wide", 17, "16;" + Repeated("15;", 16), ""}, TConversion{"Narrow", 2, "128;128", ""}};
  CollectingLogSink sink;
  EXPECT_EQ(state.SelectConversion(1, sink), EightBits);
  EXPECT_EQ(state.SelectConversion(2, sink), OneBit);
  EXPECT_EQ(state.SelectConversion(1, sink), EightBits);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"Using conversion #1: 17 values", "Using conversion #2: 2 values",
                                                  "Using conversion #1: 17 values"}));
}

// A state without definitions still accepts entry 1 and treats it as a blank definition. The empty
// ranges line counts as one unreadable item, so the log says 1 while ValueCount stays 0, and no
// map entry is written.
TEST(SelectConversion, EntryOneOfAnEmptyFileIsTheEmptyDefinition) {
  ConversionState state;
  state.ValueMap.fill(Untouched);
  CollectingLogSink sink;
  EXPECT_EQ(state.SelectConversion(1, sink), OneBit);
  EXPECT_EQ(state.ConversionIndex, 1);
  EXPECT_EQ(state.CurrentConversion().Name, "");
  EXPECT_EQ(state.CurrentConversion().ValueCount, 0);
  EXPECT_EQ(sink.messages, std::vector<std::string>{"Could not evaluate: \"\""});
  EXPECT_EQ(sink.lines.front(), "Using conversion #1: 1 values");
  for (uint8_t entry : state.ValueMap) ASSERT_EQ(entry, Untouched);
}

struct WidthCase {
  int Count;
  WidthButtons Buttons;
};

class WidthButtonsTest : public testing::TestWithParam<WidthCase> {};

TEST_P(WidthButtonsTest, ChecksTheNarrowestWidthThatHoldsEveryValue) {
  EXPECT_EQ(WidthButtonsFor(GetParam().Count), GetParam().Buttons);
  EXPECT_EQ(NarrowestWidth(GetParam().Count), GetParam().Buttons.CheckedBits);
}

// The counts stand on both sides of the limits 2, 4 and 16, where one value more needs the next
// width. 1000 shows that nothing wider than 8 bits is chosen.
INSTANTIATE_TEST_SUITE_P(ValueCounts, WidthButtonsTest,
                         testing::Values(WidthCase{1, OneBit}, WidthCase{2, OneBit}, WidthCase{3, TwoBits},
                                         WidthCase{4, TwoBits}, WidthCase{5, FourBits}, WidthCase{16, FourBits},
                                         WidthCase{17, EightBits}, WidthCase{256, EightBits},
                                         WidthCase{1000, EightBits}),
                         [](const auto& info) { return "Values" + std::to_string(info.param.Count); });

// Whatever the ranges line holds, a selection ends, writes no entry outside
// the table and reports once.
TEST(SelectConversion, SurvivesHostileRangesLines) {
  // The fixed seed makes the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(1);
  std::string garbage(1 << 20, '\0');
  for (char& byte : garbage) byte = static_cast<char>(random() & 0xFF);
  const std::vector<std::string> lines = {
      std::string(10 << 20, 'A'),  // one 10 MB item
      std::string(10 << 20, ';'),  // millions of empty items
      std::string(10 << 20, '\0'),
      Repeated("1;", 5 << 20),
      garbage,
  };
  for (const std::string& line : lines) {
    ConversionState state;
    state.Conversions = {TConversion{"Hostile", 0, line, ""}};
    CollectingLogSink sink;
    state.SelectConversion(1, sink);
    // Eight is the most messages one selection may show; without that limit the millions of empty
    // items would raise one each.
    EXPECT_LE(sink.messages.size(), 8u);
    ASSERT_FALSE(sink.lines.empty());
    // A search allowed to match only at position 0 is a prefix test; the count behind the prefix
    // is left open.
    EXPECT_EQ(sink.lines.front().rfind("Using conversion #1: ", 0), 0u);
  }
}

}  // namespace
}  // namespace brasslark

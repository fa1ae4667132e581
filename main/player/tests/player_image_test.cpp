/*
 * Builds player programs from small conversions and compares the bytes at fixed machine addresses
 * with values worked out by hand. Shared helpers make the conversion, fill the settings and cut a
 * stretch out of the image by address; the emitter is also driven alone, for list parsing and
 * branch operands. In the expectations T is the volume table, C = T + ValueCount the colour table
 * and D = T + 2 * ValueCount the data. A change in the length of a width's code moves all three,
 * and with them the addresses written here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "main/player/PlayerImage.h"

namespace brasslark {
namespace {

using Bytes = std::vector<uint8_t>;

TConversion MakeConversion(std::string name, int32_t valueCount, std::string playerTable) {
  TConversion conversion;
  conversion.Name = std::move(name);
  conversion.ValueCount = valueCount;
  conversion.PlayerTable = std::move(playerTable);
  return conversion;
}

// A player table of count bytes: 0, 1, 2, ...
std::string CountingTable(int count) {
  // The comma after the last number adds no item, so the text yields exactly count bytes. Numbers
  // above 255 keep their low byte: 256 comes out as 0.
  std::string table;
  for (int value = 0; value < count; ++value) table += std::to_string(value) + ",";
  return table;
}

Bytes Build(int bits, const TConversion& conversion, uint8_t eofByte, uint8_t speed, int color,
            CollectingLogSink& sink) {
  PlayerSettings settings;
  // The cast relies on each width's enumerator having its bit count as its value.
  settings.BitsPerSample = static_cast<StorageWidth>(bits);
  // Only a pointer is kept. A conversion made in the caller's argument list lives until the call
  // has returned, which is long enough, as the image is a vector of its own.
  settings.Conversion = &conversion;
  settings.EofByte = eofByte;
  settings.SpeedByte = speed;
  settings.FlashColor = color;
  return BuildPlayerImage(settings, sink);
}

// File offset of a machine address: the program loads at $1001 behind its
// two-byte load address.
size_t OffsetOf(uint16_t address) { return address - 0x0FFF; }

Bytes Slice(const Bytes& image, uint16_t address, size_t length) {
  // The iterators are not range-checked, so the whole stretch must lie inside the image.
  const auto from = image.begin() + static_cast<std::ptrdiff_t>(OffsetOf(address));
  return Bytes(from, from + static_cast<std::ptrdiff_t>(length));
}

TEST(PlayerImage, FourBitImageIsByteExact) {
  const TConversion conversion = MakeConversion("four", 4, "0, 5, 10, 15");
  CollectingLogSink sink;
  // Four values put T at $106D, C at $1071 and D at $1075. The code holds T and C low byte first
  // (6D 10, 71 10) and D split over two LDA # operands, 75 and 10. The last four bytes are the
  // colours: 7 * value div 4 gives levels 0, 1, 3, 5 for the high nibble, over flash colour 5 in
  // the low one.
  const Bytes expected = {
      0x01, 0x10, 0x0B, 0x10, 0x00, 0x00, 0x9E, 0x34, 0x31, 0x31, 0x30, 0x00, 0x00, 0x00, 0xF7, 0x78,
      0x8D, 0x3F, 0xFF, 0xA9, 0x80, 0xA0, 0x00, 0x8C, 0x06, 0xFF, 0x8D, 0x00, 0xFF, 0x8C, 0x01, 0xFF,
      0xA9, 0x75, 0x85, 0xC0, 0xA9, 0x10, 0x85, 0xC1, 0xA9, 0x08, 0x2C, 0x09, 0xFF, 0xF0, 0xFB, 0x8D,
      0x09, 0xFF, 0xB1, 0xC0, 0xCD, 0x0D, 0x10, 0xF0, 0xE7, 0x29, 0x0F, 0xAA, 0xBD, 0x6D, 0x10, 0x8D,
      0x11, 0xFF, 0xBD, 0x71, 0x10, 0x8D, 0x19, 0xFF, 0xA9, 0x08, 0x2C, 0x09, 0xFF, 0xF0, 0xFB, 0x8D,
      0x09, 0xFF, 0xB1, 0xC0, 0x4A, 0x4A, 0x4A, 0x4A, 0xAA, 0xBD, 0x6D, 0x10, 0x8D, 0x11, 0xFF, 0xBD,
      0x71, 0x10, 0x8D, 0x19, 0xFF, 0xE6, 0xC0, 0xD0, 0x02, 0xE6, 0xC1, 0x4C, 0x27, 0x10, 0x00, 0x05,
      0x0A, 0x0F, 0x05, 0x15, 0x35, 0x55,
  };
  EXPECT_EQ(Build(4, conversion, 0xF7, 0x80, 5, sink), expected);
  EXPECT_TRUE(sink.lines.empty());
}

TEST(PlayerImage, OneBitImageEndsWithItsTablesAndLastSlotHasNoMask) {
  const TConversion conversion = MakeConversion("one", 2, "$00,$0F");
  CollectingLogSink sink;
  const Bytes image = Build(1, conversion, 0xFF, 0x80, 14, sink);
  // Stops the test here if the size is wrong, before the slices below rely on it. The last of 300
  // bytes lies at $112A, so the four table bytes start at $1127, the address in slot 7's LDA.
  ASSERT_EQ(image.size(), 300u);
  EXPECT_EQ(Bytes(image.end() - 4, image.end()), (Bytes{0x00, 0x0F, 0x0E, 0x3E}));
  // Slot 7: wait, clear, read, seven LSR A and straight on to TAX.
  const Bytes slot7 = {0xA9, 0x08, 0x2C, 0x09, 0xFF, 0xF0, 0xFB, 0x8D, 0x09, 0xFF, 0xB1, 0xC0,
                       0x4A, 0x4A, 0x4A, 0x4A, 0x4A, 0x4A, 0x4A, 0xAA, 0xBD, 0x27, 0x11};
  // Seven shifts leave just the byte's top bit, so a mask would change nothing.
  EXPECT_EQ(Slice(image, 0x10FE, slot7.size()), slot7);
}

TEST(PlayerImage, EightBitImageSetsUpTheVoicesBeforeEveryByte) {
  const TConversion conversion = MakeConversion("eight", 2, "$90,$98");
  CollectingLogSink sink;
  const Bytes image = Build(8, conversion, 0x42, 0x50, 5, sink);
  const Bytes setUp = {0xA9, 0xFD, 0x8D, 0x0E, 0xFF, 0xA9, 0xFE, 0x8D, 0x0F, 0xFF, 0xA9, 0x03,
                       0x8D, 0x10, 0xFF, 0xAD, 0x12, 0xFF, 0x09, 0x03, 0x8D, 0x12, 0xFF};
  EXPECT_EQ(Slice(image, 0x1027, setUp.size()), setUp);
  EXPECT_EQ(Slice(image, 0x103E, 2), (Bytes{0xA9, 0x08}));       // the only slot
  // The operand $D0 is -48, counted from $104F, and leads back to where the data address is
  // loaded, so the sample starts over.
  EXPECT_EQ(Slice(image, 0x104D, 2), (Bytes{0xF0, 0xD0}));       // BEQ $101F
  // Jumping to the slot at $103E instead would skip the voice set-up for the following bytes.
  EXPECT_EQ(Slice(image, 0x1062, 3), (Bytes{0x4C, 0x27, 0x10}));  // JMP to the set-up
  EXPECT_EQ(Slice(image, 0x1065, 4), (Bytes{0x90, 0x98, 0x05, 0x35}));
  EXPECT_EQ(image.size(), OffsetOf(0x1065) + 4);
}

struct ListCase {
  const char* name;
  const char* text;
  Bytes bytes;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class EmitListTest : public testing::TestWithParam<ListCase> {};

TEST_P(EmitListTest, AppendsOneLowByteForEveryItem) {
  PlayerEmitter emitter;
  const int items = emitter.EmitList(GetParam().text);
  // The emitter starts empty, so its bytes are exactly what the list added.
  EXPECT_EQ(emitter.Bytes(), GetParam().bytes);
  EXPECT_EQ(items, static_cast<int>(GetParam().bytes.size()));
}

// A comma ends an item, so a text that stops right after one adds nothing more, while a blank
// there is an item of its own and gives 0. 300 is $12C and keeps $2C.
INSTANTIATE_TEST_SUITE_P(
    Lists, EmitListTest,
    testing::Values(ListCase{"TwoItems", "1,2", {0x01, 0x02}},
                    ListCase{"CommaAtTheEnd", "1,2,", {0x01, 0x02}},
                    ListCase{"EmptyItemIsZero", "1,,2", {0x01, 0x00, 0x02}},
                    ListCase{"BlankAfterTheLastComma", "1, 2, ", {0x01, 0x02, 0x00}},
                    ListCase{"EmptyTextIsOneZero", "", {0x00}},
                    ListCase{"LowByteOfAWiderNumber", "300", {0x2C}},
                    ListCase{"MinusOne", "-1", {0xFF}},
                    ListCase{"NotANumberIsZero", "x", {0x00}},
                    ListCase{"HexBetweenBlanks", " $9f ,$B8", {0x9F, 0xB8}},
                    ListCase{"LoneCommaIsOneZero", ",", {0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerEmitter, BranchOperandCountsFromTheNextInstruction) {
  struct Case {
    size_t before;    // bytes already in the image
    uint16_t target;
    uint8_t operand;
  };
  // The operand at $1037 lands on $101F; one at $1010 on $1011 (no jump),
  // one at $1010 on $1020 (forward).
  for (const Case& c : {Case{56, 0x101F, 0xE7}, Case{17, 0x1011, 0x00}, Case{17, 0x1020, 0x0F}}) {
    PlayerEmitter emitter;
    for (size_t i = 0; i < c.before; ++i) emitter.Emit(0xEA);
    // The operand goes to $0FFF + before. With 56 bytes that is $1037, the next instruction is at
    // $1038, and $101F - $1038 = -25, which is $E7.
    emitter.EmitBranch(c.target);
    EXPECT_EQ(emitter.Bytes().back(), c.operand) << "target " << c.target;
  }
}

TEST(PlayerImage, NoValuesMeansNoColourTableAndDataAtTheVolumeTable) {
  // The tables' addresses follow ValueCount, not the bytes emitted, so D stays at $106D although
  // the image runs one byte past it.
  const TConversion conversion = MakeConversion("none", 0, "");
  CollectingLogSink sink;
  const Bytes image = Build(4, conversion, 0xFF, 0x80, 5, sink);
  // The empty player-table line is one 0 byte; nothing follows it.
  EXPECT_EQ(image.size(), OffsetOf(0x106D) + 1);
  EXPECT_EQ(Slice(image, 0x101F, 4), (Bytes{0xA9, 0x6D, 0x85, 0xC0}));  // D = T
  EXPECT_EQ(Slice(image, 0x1042, 2), (Bytes{0x6D, 0x10}));              // C = T
}

TEST(PlayerImage, OneTableByteTooManyKeepsTheBytesAndWarnsOnce) {
  const TConversion conversion = MakeConversion("Too long", 2, "$90,$98,$B8");
  CollectingLogSink sink;
  const Bytes image = Build(4, conversion, 0xFF, 0x80, 5, sink);
  // The code still reads C = T + 2 and D = T + 4; the colour table follows
  // the third table byte.
  EXPECT_EQ(Slice(image, 0x1020, 1), (Bytes{0x71}));
  EXPECT_EQ(Slice(image, 0x1042, 2), (Bytes{0x6F, 0x10}));
  // The colours really start at $1070, but C = $106F takes the surplus $B8 as its first entry, and
  // D = $1071 points at the last colour byte instead of the first data byte.
  EXPECT_EQ(Slice(image, 0x106D, 5), (Bytes{0x90, 0x98, 0xB8, 0x05, 0x35}));
  EXPECT_EQ(sink.lines, std::vector<std::string>{
                            "Warning: conversion \"Too long\" has 3 player-table bytes for 2 "
                            "values; the program will read its colours and data from the wrong "
                            "place and play noise."});
}

TEST(PlayerImage, TooFewTableBytesWarnWithBothCounts) {
  const struct {
    const char* name;
    int32_t values;
    const char* table;
    int bits;
    const char* expected;
  } cases[] = {
      {"Short", 3, "$90,$98", 2, "\"Short\" has 2 player-table bytes for 3 values"},
      // A single byte is named in the singular.
      {"Single", 2, "$90", 1, "\"Single\" has 1 player-table byte for 2 values"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CollectingLogSink sink;
    Build(c.bits, MakeConversion(c.name, c.values, c.table), 0xFF, 0x80, 5, sink);
    // Guards the lines[0] below; a failure also ends the loop, leaving later cases unrun.
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_NE(sink.lines[0].find(c.expected), std::string::npos) << sink.lines[0];
  }
}

TEST(PlayerImage, TablesLargerThanAnyFixedBufferAreWhole) {
  const int values = 700;
  const TConversion conversion = MakeConversion("wide", values, CountingTable(values));
  CollectingLogSink sink;
  const Bytes image = Build(8, conversion, 0xFF, 0x80, 3, sink);
  // Both tables hold 700 bytes, one per value, even though that is more values than eight bits can
  // number.
  ASSERT_EQ(image.size(), OffsetOf(0x1065) + 2 * values);
  // 699 is $2BB, so $BB remains.
  EXPECT_EQ(image[OffsetOf(0x1065) + 699], 699 & 0xFF);   // last volume byte, low 8 bits
  EXPECT_EQ(image.back(), 0x63);                          // (7 * 699 div 700) * 16 | 3
  // D = $1065 + 1400 = $15DD.
  EXPECT_EQ(Slice(image, 0x101F, 6), (Bytes{0xA9, 0xDD, 0x85, 0xC0, 0xA9, 0x15}));
  EXPECT_TRUE(sink.lines.empty());
}

// A program file's reader (the preview) finds the player's settings at the
// addresses the image exports; each case gives every setting its own value.
struct ReaderCase {
  const char* Name;
  int Bits;
  int32_t ValueCount;
  uint8_t Speed;
  uint8_t EofByte;
};

class ExportedAddresses : public ::testing::TestWithParam<ReaderCase> {};

// Ties the exported constants and PlayerLayoutFor to the bytes BuildPlayerImage really writes, so
// that moving an instruction in the start-up code without its address fails here.
TEST_P(ExportedAddresses, HoldWhatThePlayerWasBuiltWith) {
  const ReaderCase& c = GetParam();
  CollectingLogSink sink;
  const Bytes image =
      Build(c.Bits, MakeConversion(c.Name, c.ValueCount, CountingTable(c.ValueCount)), c.EofByte, c.Speed, 5, sink);
  const PlayerLayout layout = PlayerLayoutFor(static_cast<StorageWidth>(c.Bits), c.ValueCount);
  // The checked at() throws for an address outside the image, which fails the test rather than
  // reading stray memory.
  const auto at = [&](int address) { return image.at(static_cast<size_t>(address - FileOffsetBase)); };

  EXPECT_EQ(image[0] | image[1] << 8, LoadAddress);
  EXPECT_EQ(at(SpeedByteAddress), c.Speed);
  EXPECT_EQ(at(EndMarkerAddress), c.EofByte);
  EXPECT_EQ(at(DataLowAddress) | at(DataHighAddress) << 8, layout.Data);
  // The code ends where the volume table begins, and the colour table
  // follows it up to the data.
  EXPECT_EQ(image.size(), static_cast<size_t>(layout.Data - FileOffsetBase));
  for (int32_t value = 0; value < c.ValueCount; ++value) {
    EXPECT_EQ(at(layout.VolumeTable + value), value & 0xFF) << "value " << value;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Widths, ExportedAddresses,
    ::testing::Values(ReaderCase{"OneBit", 1, 2, 0x47, 0xE3}, ReaderCase{"TwoBits", 2, 4, 0x5A, 0x3C},
                      ReaderCase{"FourBits", 4, 13, 0x80, 0xF7}, ReaderCase{"EightBits", 8, 256, 0x2B, 0x00}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PlayerImage, ColourEntriesClimbThroughSevenLevels) {
  const TConversion conversion = MakeConversion("nine", 9, CountingTable(9));
  CollectingLogSink sink;
  const Bytes image = Build(4, conversion, 0xFF, 0x80, 2, sink);
  const Bytes colours(image.end() - 9, image.end());
  // The high nibble is 7 * value div 9: values 0 and 1 give 0, value 4 gives 28 div 9 = 3, and
  // value 8 gives 56 div 9 = 6. Level 7 is not reached, as a value stays below the count.
  EXPECT_EQ(colours, (Bytes{0x02, 0x02, 0x12, 0x22, 0x32, 0x32, 0x42, 0x52, 0x62}));
}

}  // namespace
}  // namespace brasslark

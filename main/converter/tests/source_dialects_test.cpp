// Source text in each assembler's own syntax: the bytes are the contract, so
// whole texts are compared. Whether the assemblers take them is for
// assemblers_test.cpp.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "main/converter/SourceDialects.h"

namespace brasslark {
namespace {

// Leaves syntax, origin, symbol and position at their defaults, and the tests lean on these:
// LinesFallAtTheSamplesOfDbLines gets its db text without setting a syntax, and the plain cases
// expect "sample" labels and no origin line.
SourceBlock Kick() {
  SourceBlock block;
  block.InputName = "kick.wav";
  block.ConversionName = "Test";
  block.SpeedByte = 0x80;
  block.Rate = 6928;
  return block;
}

// Changes its own copy, so a case can start from Kick(). An origin of 0 is still an origin;
// std::nullopt stands for none.
SourceBlock With(SourceBlock block, std::optional<uint16_t> origin, const char* symbol = "sample",
                 bool behind = false) {
  block.Origin = origin;
  block.Symbol = symbol;
  block.BehindOtherBlocks = behind;
  return block;
}

// Fits three samples at 8 bits and ends in the line feed that SourceHeading's result comes
// without. A case with another count, such as DasmNoData, spells out its own line.
const std::string KickHeading =
    "; kick.wav converted with \"Test\" at 8 bits per value, 3 samples, speed $80 (6,928 Hz)\n";

struct DialectCase {
  const char* name;
  AsmSyntax syntax;
  SourceBlock block;
  std::vector<uint8_t> packed;
  std::string text;
};

std::vector<DialectCase> Cases() {
  // The first byte needs padding to two digits, and the others show that hex letters are upper
  // case.
  const std::vector<uint8_t> three = {0x00, 0x7F, 0xFF};
  return {
      {"Db", AsmSyntax::Db, Kick(), three, "\r\n\tDB $00,$7F,$FF\r\n"},
      {"DbOrigin", AsmSyntax::Db, With(Kick(), 0x1000), three, "\tORG $1000\r\n\r\n\tDB $00,$7F,$FF\r\n"},
      {"Acme", AsmSyntax::Acme, Kick(), three,
       KickHeading + "sample_start\n\t!byte $00,$7F,$FF\nsample_end\nsample_count = 3\n"},
      {"Tass64", AsmSyntax::Tass64, Kick(), three,
       KickHeading + "sample_start\n\t.byte $00,$7F,$FF\nsample_end\nsample_count = 3\n"},
      {"Ca65", AsmSyntax::Ca65, Kick(), three,
       KickHeading +
           ".export sample_start, sample_end, sample_count\nsample_start:\n\t.byte $00,$7F,$FF\nsample_end:\n"
           "sample_count = 3\n"},
      {"Dasm", AsmSyntax::Dasm, Kick(), three,
       KickHeading + "sample_start\n\tdc.b $00,$7F,$FF\nsample_end\nsample_count = 3\n"},
      {"Xa", AsmSyntax::Xa, Kick(), three,
       KickHeading + "sample_start\n\t.byt $00,$7F,$FF\nsample_end\nsample_count = 3\n"},
      {"AcmeOrigin", AsmSyntax::Acme, With(Kick(), 0xC000), three,
       KickHeading + "* = $C000\nsample_start\n\t!byte $00,$7F,$FF\nsample_end\nsample_count = 3\n"},
      {"Tass64Origin", AsmSyntax::Tass64, With(Kick(), 0x1001), three,
       KickHeading + "* = $1001\nsample_start\n\t.byte $00,$7F,$FF\nsample_end\nsample_count = 3\n"},
      {"Ca65Origin", AsmSyntax::Ca65, With(Kick(), 0x2000), three,
       KickHeading +
           ".org $2000\n.export sample_start, sample_end, sample_count\nsample_start:\n\t.byte $00,$7F,$FF\n"
           "sample_end:\nsample_count = 3\n"},
      {"DasmOrigin", AsmSyntax::Dasm, With(Kick(), 0x0000), three,
       KickHeading + "\torg $0000\nsample_start\n\tdc.b $00,$7F,$FF\nsample_end\nsample_count = 3\n"},
      {"XaOrigin", AsmSyntax::Xa, With(Kick(), 0xFFFF), three,
       KickHeading + "* = $FFFF\nsample_start\n\t.byt $00,$7F,$FF\nsample_end\nsample_count = 3\n"},
      // A later block of a common file: its own labels, an empty line ahead.
      {"AcmeBehindAnother", AsmSyntax::Acme, With(Kick(), std::nullopt, "kick_2", true), three,
       "\n" + KickHeading + "kick_2_start\n\t!byte $00,$7F,$FF\nkick_2_end\nkick_2_count = 3\n"},
      {"Ca65BehindAnother", AsmSyntax::Ca65, With(Kick(), std::nullopt, "kick", true), three,
       "\n" + KickHeading + ".export kick_start, kick_end, kick_count\nkick_start:\n\t.byte $00,$7F,$FF\n"
       "kick_end:\nkick_count = 3\n"},
      // No data: the labels meet.
      {"DasmNoData", AsmSyntax::Dasm, Kick(), {},
       "; kick.wav converted with \"Test\" at 8 bits per value, 0 samples, speed $80 (6,928 Hz)\n"
       "sample_start\nsample_end\nsample_count = 0\n"},
  };
}

class SourceDialectTest : public ::testing::TestWithParam<DialectCase> {};

TEST_P(SourceDialectTest, WritesTheBlock) {
  const DialectCase& c = GetParam();
  SourceBlock block = c.block;
  block.Syntax = c.syntax;
  std::vector<uint8_t> text = {'x'};  // a block is appended behind what the output holds
  WriteSourceBlock(c.packed, StorageWidth::Bits8, block, text);
  // Compares from the second byte on: a writer that cleared the output first would lose the first
  // character of its text here and fail.
  EXPECT_EQ(std::string(text.begin() + 1, text.end()), c.text);
}

// A case's name becomes part of the test's name, so it must be unique within the table and hold
// just letters, digits and underscores, or GoogleTest refuses it at registration.
INSTANTIATE_TEST_SUITE_P(Syntaxes, SourceDialectTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines and paragraphs fall where the db text has them; only the line ends
// and the directive differ.
TEST(SourceDialect, LinesFallAtTheSamplesOfDbLines) {
  // 300 bytes at 4 bits go 16 to a line, which makes 18 full lines and one of 12 bytes, enough for
  // the empty line behind the 16th to be compared as well.
  std::vector<uint8_t> packed(300);
  for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = static_cast<uint8_t>(i);
  SourceBlock block = Kick();
  std::vector<uint8_t> db;
  WriteSourceBlock(packed, StorageWidth::Bits4, block, db);
  std::string expected(db.begin(), db.end());
  for (std::size_t at = 0; (at = expected.find("\r\n", at)) != std::string::npos;) expected.replace(at, 2, "\n");
  // The blank in the searched text matters: the data holds the byte $DB, which a comma or a line
  // end follows, so only the directive matches.
  for (std::size_t at = 0; (at = expected.find("DB ", at)) != std::string::npos;) expected.replace(at, 3, ".byt ");
  block.Syntax = AsmSyntax::Xa;
  std::vector<uint8_t> xa;
  WriteSourceBlock(packed, StorageWidth::Bits4, block, xa);
  const std::string text(xa.begin(), xa.end());
  const std::string start = "sample_start";
  const std::string end = "sample_end\n";
  // find gives npos for a missing label, and adding the label's length to that would wrap to a
  // small offset, so the test stops here.
  ASSERT_NE(text.find(start), std::string::npos);
  // Begins right behind the label, with the label's line end still included, because the db text
  // opens with an empty line that has to match it. In ca65 text the same search would stop at the
  // .export line.
  const std::size_t lines = text.find(start) + start.size();
  EXPECT_EQ(text.substr(lines, text.find(end) - lines), expected);
}

struct HeadingCase {
  const char* name;
  AsmSyntax syntax;
  std::string inputName;
  std::string conversionName;
  StorageWidth width;
  std::size_t samples;
  std::string heading;
};

std::vector<HeadingCase> HeadingCases() {
  return {
      {"OneBitOneSample", AsmSyntax::Acme, "a.raw", "2 levels", StorageWidth::Bits1, 1,
       "; a.raw converted with \"2 levels\" at 1 bit per value, 1 sample, speed $80 (6,928 Hz)"},
      {"GroupedCount", AsmSyntax::Dasm, "a.raw", "x", StorageWidth::Bits4, 121344,
       "; a.raw converted with \"x\" at 4 bits per value, 121,344 samples, speed $80 (6,928 Hz)"},
      {"Utf8Kept", AsmSyntax::Ca65, "K\xC3\xA4se.wav", "x", StorageWidth::Bits8, 2,
       "; K\xC3\xA4se.wav converted with \"x\" at 8 bits per value, 2 samples, speed $80 (6,928 Hz)"},
      // ca65 reads $FF as the end of its source.
      {"NoUtf8Replaced", AsmSyntax::Ca65, "K\xE4se\xFF.wav", "x", StorageWidth::Bits8, 2,
       "; K?se?.wav converted with \"x\" at 8 bits per value, 2 samples, speed $80 (6,928 Hz)"},
      {"CutUtf8Replaced", AsmSyntax::Tass64, "a\xC3", "x", StorageWidth::Bits8, 2,
       "; a? converted with \"x\" at 8 bits per value, 2 samples, speed $80 (6,928 Hz)"},
      // A lone LF does not end a line of convert.ini, so a name may hold one.
      {"ControlsReplaced", AsmSyntax::Acme, "a\tb.wav", "one\ntwo\x7F", StorageWidth::Bits8, 2,
       "; a?b.wav converted with \"one?two?\" at 8 bits per value, 2 samples, speed $80 (6,928 Hz)"},
      {"XaColonAndCommentStart", AsmSyntax::Xa, "a:b/*c*.wav", "D/A: 13/*", StorageWidth::Bits8, 2,
       "; a?b/?c*.wav converted with \"D/A? 13/?\" at 8 bits per value, 2 samples, speed $80 (6,928 Hz)"},
      {"OthersKeepColons", AsmSyntax::Dasm, "a:b/*c.wav", "x", StorageWidth::Bits8, 2,
       "; a:b/*c.wav converted with \"x\" at 8 bits per value, 2 samples, speed $80 (6,928 Hz)"},
  };
}

class SourceHeadingTest : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(SourceHeadingTest, SaysWhatTheDataIs) {
  const HeadingCase& c = GetParam();
  SourceBlock block = Kick();
  block.InputName = c.inputName;
  block.ConversionName = c.conversionName;
  block.Syntax = c.syntax;
  EXPECT_EQ(SourceHeading(block, c.width, c.samples), c.heading);
}

INSTANTIATE_TEST_SUITE_P(Headings, SourceHeadingTest, ::testing::ValuesIn(HeadingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty warning means that the data fits or that its syntax gets no warning.
struct SizeCase {
  const char* name;
  AsmSyntax syntax;
  std::size_t bytes;
  std::optional<uint16_t> origin;
  std::optional<std::string> warning;
};

class SourceSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SourceSizeTest, WarnsOfDataTheAssemblerRefuses) {
  const SizeCase& c = GetParam();
  EXPECT_EQ(SourceSizeWarning(c.syntax, c.bytes, c.origin), c.warning);
}

// 65,536 bytes without an origin still fit, 65,537 do not. With an origin the end address decides:
// $F000 bytes from $1000 fill $1000 to $FFFF exactly, and one byte more draws the warning. The db
// case expects none although its data passes both limits.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SourceSizeTest,
    ::testing::Values(
        SizeCase{"All64K", AsmSyntax::Acme, 65536, std::nullopt, std::nullopt},
        SizeCase{"AcmeBeyond64K", AsmSyntax::Acme, 121344, std::nullopt,
                 "this data is 121,344 bytes, more than the 64 KB a 6502 addresses, and acme does not assemble "
                 "it; a narrower width or a shorter sample fits."},
        SizeCase{"OthersBeyond64K", AsmSyntax::Tass64, 65537, std::nullopt,
                 "this data is 65,537 bytes, more than the 64 KB a 6502 addresses; a narrower width or a shorter "
                 "sample fits."},
        SizeCase{"UpToFFFF", AsmSyntax::Xa, 0xF000, uint16_t{0x1000}, std::nullopt},
        SizeCase{"BeyondFFFF", AsmSyntax::Ca65, 0xF001, uint16_t{0x1000},
                 "this data is 61,441 bytes from $1000, beyond the $FFFF a 6502 addresses; a narrower width or a "
                 "shorter sample fits."},
        SizeCase{"DbAsItAlwaysWas", AsmSyntax::Db, 121344, uint16_t{0x1000}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brasslark

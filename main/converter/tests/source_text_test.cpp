// Source text output: the bytes are the contract, so whole texts are compared.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/converter/OutputWriters.h"
#include "main/converter/Packing.h"
#include "support/ConvertHarness.h"
#include "support/SampleFiles.h"

namespace {

using namespace testsupport;

// The upper four bits pick the first digit and the lower four the second, so a value of 5 keeps
// its zero and gives $05.
std::string Hex(uint8_t value) {
  const char* digits = "0123456789ABCDEF";
  return {'$', digits[value >> 4], digits[value & 15]};
}

// The text a listing of packed bytes gives, written line by line: an empty
// first line, valuesPerLine values to a "DB" line, an empty line after every
// 16 lines, and a line end behind the last line.
std::string Listing(const std::vector<uint8_t>& packed, std::size_t valuesPerLine) {
  std::string text = "\r\n";
  for (std::size_t first = 0, line = 0; first < packed.size(); first += valuesPerLine, ++line) {
    // The break goes ahead of a line and not behind it, so exactly 16 lines end without an empty
    // one. Of 513 values at 32 to a line, the 17th line has index 16 and holds the last value
    // alone behind an empty line.
    if (line > 0) text += line % 16 == 0 ? "\r\n\r\n" : "\r\n";
    text += "\tDB ";
    for (std::size_t i = first; i < std::min(first + valuesPerLine, packed.size()); ++i) {
      if (i > first) text += ",";
      text += Hex(packed[i]);
    }
  }
  return packed.empty() ? text : text + "\r\n";
}

// Values wrap behind 255, so Ramp(513) ends in 0.
std::vector<uint8_t> Ramp(std::size_t count) {
  std::vector<uint8_t> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = static_cast<uint8_t>(i);
  return values;
}

std::vector<uint8_t> Then(std::vector<uint8_t> values, uint8_t last) {
  values.push_back(last);
  return values;
}

struct SourceCase {
  const char* name;
  int bits;
  std::string samples;
  std::string text;
};

// A line holds 32 samples at each width, hence 32, 16, 8 or 4 bytes, and an empty line follows 512
// samples. 1,030 samples at 2 bits fill 257 bytes with 1,028 of them; the two left give $05, in
// the low bits.
std::vector<SourceCase> Cases() {
  return {
      {"ThreeBytes", 8, Bytes({0, 127, 255}), "\r\n\tDB $00,$7F,$FF\r\n"},
      {"NoData", 8, "", "\r\n"},
      {"SixtyFourSamples", 8, RampSamples(64), Listing(Ramp(64), 32)},
      {"EmptyLineAfter512Samples", 8, RampSamples(513), Listing(Ramp(513), 32)},
      {"FourBitsSixteenPerLine", 4, ConstantSamples(600, 0x05), Listing(std::vector<uint8_t>(300, 0x55), 16)},
      {"TwoBitsEightPerLine", 2, ConstantSamples(1030, 0x01), Listing(Then(std::vector<uint8_t>(257, 0x55), 0x05), 8)},
      {"OneBitFourPerLine", 1, ConstantSamples(520, 0x01), Listing(std::vector<uint8_t>(65, 0xFF), 4)},
  };
}

class SourceTextTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceTextTest, WritesDbLines) {
  const SourceCase& c = GetParam();
  // Works only as long as the values of StorageWidth are the bit counts.
  const auto width = static_cast<brasslark::StorageWidth>(c.bits);
  const std::vector<uint8_t> samples(c.samples.begin(), c.samples.end());
  std::vector<uint8_t> packed(brasslark::PackedLength(samples.size(), width));
  brasslark::PackSamples(samples, brasslark::MakeSampleValueTable(IdentityValueMap(), 0), width, packed);
  brasslark::OutputFacts facts;
  facts.Player.BitsPerSample = width;
  brasslark::CollectingLogSink sink;
  std::vector<uint8_t> text;
  brasslark::WriteSourceText(packed, facts, sink, text);
  EXPECT_EQ(std::string(text.begin(), text.end()), c.text);
  EXPECT_TRUE(sink.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, SourceTextTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

TEST(SourceText, ThreeBytesMakeNineteen) {
  // Two bytes for the first line end, four for the tab and "DB ", eleven for the values and two
  // for the last line end. ThreeBytes has to stay the first case.
  EXPECT_EQ(Cases()[0].text.size(), 19u);
}

}  // namespace

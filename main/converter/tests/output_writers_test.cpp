// Each output kind's writer on whole outputs, and the kind table that picks it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/converter/OutputKinds.h"
#include "main/converter/OutputWriters.h"

namespace brasslark {
namespace {

using Bytes = std::vector<uint8_t>;

TConversion TwoValues() {
  TConversion conversion;
  conversion.Name = "two";
  conversion.ValueCount = 2;
  conversion.PlayerTable = "$00,$0F";
  return conversion;
}

struct WriterCase {
  const char* name;
  OutputKind kind;
  Bytes packed;
  // The bytes the kind puts ahead of the packed data's own rendering, and
  // the rendering; the program's image is checked whole in the goldens.
  bool startsWithPlayer;
  Bytes body;
};

class OutputWriterTest : public testing::TestWithParam<WriterCase> {};

TEST_P(OutputWriterTest, WritesTheWholeOutput) {
  const WriterCase& c = GetParam();
  const TConversion conversion = TwoValues();
  OutputFacts facts;
  facts.Player.BitsPerSample = StorageWidth::Bits4;
  facts.Player.Conversion = &conversion;
  facts.Player.EofByte = 0xFE;
  CollectingLogSink sink;
  Bytes output;
  TraitsOf(c.kind).Write(c.packed, facts, sink, output);
  Bytes expected = c.startsWithPlayer ? BuildPlayerImage(facts.Player, sink) : Bytes{};
  expected.insert(expected.end(), c.body.begin(), c.body.end());
  EXPECT_EQ(output, expected);
  EXPECT_TRUE(sink.lines.empty());
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

INSTANTIATE_TEST_SUITE_P(
    Kinds, OutputWriterTest,
    testing::Values(WriterCase{"Data", OutputKind::Data, {0x12, 0x34}, false, {0x12, 0x34}},
                    WriterCase{"EmptyData", OutputKind::Data, {}, false, {}},
                    WriterCase{"Program", OutputKind::Program, {0x12, 0x34}, true, {0x12, 0x34, 0xFE}},
                    WriterCase{"EmptyProgram", OutputKind::Program, {}, true, {0xFE}},
                    WriterCase{"Source", OutputKind::Source, {0x12, 0x34}, false, Text("\r\n\tDB $12,$34\r\n")},
                    WriterCase{"EmptySource", OutputKind::Source, {}, false, Text("\r\n")}),
    [](const testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brasslark

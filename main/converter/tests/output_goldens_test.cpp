// Whole output files of the shipped definitions, byte for byte: a sine
// converted with the conversion of each width, as a program (player, data,
// end marker) and as the other kinds.

#include <gtest/gtest.h>

#include <string>

#include "main/conversions/ConversionsFile.h"
#include "main/converter/ConvertOptions.h"
#include "support/ConvertHarness.h"
#include "support/SampleFiles.h"

namespace {

using namespace testsupport;

struct GoldenCase {
  const char* name;
  int conversion;  // 1-based, in the shipped convert.ini
  int bits;
  brasslark::OutputKind kind;
  const char* output;  // the name the input converts to
  const char* golden;  // in main/converter/tests/goldens
};

class OutputGoldenTest : public testing::TestWithParam<GoldenCase> {};

TEST_P(OutputGoldenTest, MatchesTheGoldenFile) {
  const GoldenCase& c = GetParam();
  brasslark::CollectingLogSink loading;
  brasslark::ConversionState state;
  state.Conversions = brasslark::LoadConversions(BRASSLARK_SOURCE_DIR "/convert.ini", loading);
  state.SelectConversion(c.conversion, loading);

  TempDir dir;
  WriteFileBytes(dir / "sine.raw", SineSamples(1000, 37.0, 120));
  brasslark::ConvertOptions options;
  const std::string inputText = dir / "sine.raw";
  options.DestText = dir / "out-";
  options.Kind = c.kind;
  options.BitsPerSample = static_cast<brasslark::StorageWidth>(c.bits);
  RunConvert(inputText, options, state);
  EXPECT_EQ(ReadFileBytes(dir / (std::string("out-") + c.output)),
            ReadFileBytes(std::string(BRASSLARK_SOURCE_DIR "/main/converter/tests/goldens/") + c.golden));
}

using brasslark::OutputKind;

INSTANTIATE_TEST_SUITE_P(
    Shipped, OutputGoldenTest,
    testing::Values(GoldenCase{"OneBitProgram", 4, 1, OutputKind::Program, "sine.prg", "sine-1bit.prg"},
                    GoldenCase{"TwoBitProgram", 3, 2, OutputKind::Program, "sine.prg", "sine-2bit.prg"},
                    GoldenCase{"FourBitProgram", 1, 4, OutputKind::Program, "sine.prg", "sine-4bit.prg"},
                    GoldenCase{"EightBitProgram", 5, 8, OutputKind::Program, "sine.prg", "sine-8bit.prg"},
                    GoldenCase{"TwoBitData", 3, 2, OutputKind::Data, "sine.raw", "sine-2bit.data"},
                    GoldenCase{"FourBitSource", 1, 4, OutputKind::Source, "sine.asm", "sine-4bit.asm"}),
    [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace

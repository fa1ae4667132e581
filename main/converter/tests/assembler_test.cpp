/*
 * Converts one noise file twice, to packed data and to source text, then has z80asm assemble the
 * text and compares the binary with the data byte for byte. Each case works in its own temporary
 * folder and is skipped where z80asm is not on the path. The cases pair four widths with a short
 * input and one beyond the sample cap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertCommand.h"
#include "main/converter/InputFormat.h"
#include "support/ConvertHarness.h"
#include "support/ProgramsOnPath.h"
#include "support/SampleFiles.h"

// The source text output is meant for a real assembler: assembled, it must
// give exactly the bytes of the data output of the same input. z80asm reads
// the TAB "DB $XX,..." lines as they are.
namespace brasslark {
namespace {

struct AssembleCase {
  int bits;
  // Length of the input before the cap, so it can exceed what the outputs hold.
  std::size_t samples;
};

void PrintTo(const AssembleCase& c, std::ostream* os) {
  *os << c.bits << " bits, " << c.samples << " samples";
}

class AssemblerTest : public testing::TestWithParam<AssembleCase> {};

TEST_P(AssemblerTest, SourceAssemblesToTheDataOutput) {
  if (!testsupport::IsOnPath("z80asm")) {
    GTEST_SKIP() << "z80asm is not installed (Debian package z80asm, set up by tools/install-deps)";
  }
  const testsupport::TempDir dir;
  const std::string dataFolder = dir / "data/";
  const std::string sourceFolder = dir / "source/";
  std::filesystem::create_directory(dataFolder);
  std::filesystem::create_directory(sourceFolder);
  testsupport::WriteFileBytes(dir / "sample.raw", testsupport::NoiseSamples(GetParam().samples, 7));

  const ConversionState conversions = testsupport::EvenConversionState(GetParam().bits);
  CollectingLogSink sink;
  ConvertOptions options;
  const std::string inputText = dir / "sample.raw";
  options.BitsPerSample = static_cast<StorageWidth>(GetParam().bits);
  options.Kind = OutputKind::Data;
  options.DestText = dataFolder;
  // The same options object serves both runs; just the kind and the destination change, so width
  // and input stay equal and the outputs are comparable.
  RunConvertCommand(inputText, options, conversions, sink);
  options.Kind = OutputKind::Source;
  options.DestText = sourceFolder;
  RunConvertCommand(inputText, options, conversions, sink);

  const std::string data = testsupport::ReadFileBytes(dataFolder + "sample.raw");
  const std::size_t converted = std::min<std::size_t>(GetParam().samples, MaxDataLength);
  // Checks the reference itself first: 304 samples give 38 bytes at 1 bit and 152 at 4 bits.
  // Otherwise two outputs cut short alike would pass.
  ASSERT_EQ(data.size(), converted * GetParam().bits / 8);
  const std::string assembled = dir / "assembled.bin";
  const std::string command = "z80asm -o '" + assembled + "' '" + sourceFolder + "sample.asm' 2>'" +
                              (dir / "z80asm.log") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << testsupport::ReadFileBytes(dir / "z80asm.log");
  // Compared inside EXPECT_TRUE so that a mismatch prints the message below and not two binary
  // strings.
  EXPECT_TRUE(testsupport::ReadFileBytes(assembled) == data)
      << "the assembled source differs from the data output";
}

INSTANTIATE_TEST_SUITE_P(
    Widths, AssemblerTest,
    testing::Values(AssembleCase{1, 304}, AssembleCase{2, 304}, AssembleCase{4, 304},
                    AssembleCase{8, 304},
                    // Beyond the cap: only the first MaxDataLength samples count.
                    AssembleCase{1, MaxDataLength + 1000}, AssembleCase{2, MaxDataLength + 1000},
                    AssembleCase{4, MaxDataLength + 1000}, AssembleCase{8, MaxDataLength + 1000}),
    [](const auto& info) {
      // Each width occurs twice, and gtest needs unique names, so the longer input gets a suffix.
      return "Bits" + std::to_string(info.param.bits) + (info.param.samples > MaxDataLength ? "BeyondTheCap" : "");
    });

}  // namespace
}  // namespace brasslark

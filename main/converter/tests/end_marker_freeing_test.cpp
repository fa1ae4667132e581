// A program always finds its end marker: when the packed data holds every
// byte from 1 to 255, the program frees the one whose change alters the sound
// least; packed data and source text are left as they are.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertCommand.h"
#include "main/converter/EndMarkerFreeing.h"
#include "main/core/LogSink.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

// --- choosing the byte -----------------------------------------------------

struct FreeingCase {
  const char* Name;
  StorageWidth Width;
  std::vector<double> Levels;  // the output level of each value
  std::vector<int> Extra;      // bytes that occur once more than the others
  std::optional<FreedEndMarker> Expected;
};

void PrintTo(const FreeingCase& testCase, std::ostream* out) { *out << testCase.Name; }

// The 13 levels of the shipped 4-bit conversion: volume 0 to 8 of voice 1,
// then 10 to 16 with both voices.
const std::vector<double> ThirteenLevels = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16};

class FreeingTest : public testing::TestWithParam<FreeingCase> {};

TEST_P(FreeingTest, ChoosesTheByteWhoseChangeAltersTheSoundLeast) {
  // Every byte from 0 to 255 once, the extra ones twice.
  std::vector<uint8_t> packed;
  for (int byte = 0; byte < 256; ++byte) packed.push_back(static_cast<uint8_t>(byte));
  for (const int byte : GetParam().Extra) packed.push_back(static_cast<uint8_t>(byte));
  const std::vector<uint8_t> before = packed;

  const std::optional<FreedEndMarker> freed = FreeEndMarkerByChange(packed, GetParam().Width, GetParam().Levels);

  ASSERT_EQ(freed.has_value(), GetParam().Expected.has_value());
  if (!freed) {
    EXPECT_EQ(packed, before);
    return;
  }
  const FreedEndMarker& expected = *GetParam().Expected;
  EXPECT_EQ(int{freed->Marker}, int{expected.Marker});
  EXPECT_EQ(int{freed->Replacement}, int{expected.Replacement});
  EXPECT_EQ(freed->Changed, expected.Changed);
  EXPECT_EQ(freed->LevelChange, expected.LevelChange);
  for (std::size_t i = 0; i < packed.size(); ++i) {
    EXPECT_EQ(int{packed[i]}, before[i] == expected.Marker ? int{expected.Replacement} : int{before[i]}) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, FreeingTest,
    testing::Values(
        // All occur once: a step of one level wins over a step of two. $F9
        // (values 9 and 15) steps from 10 down to 8; $F8 steps from 8 to 7.
        FreeingCase{"SmallerLevelChangeBreaksATie", StorageWidth::Bits4, ThirteenLevels, {}, FreedEndMarker{0xF8, 0xF7, 1, 1}},
        // $F8 now occurs twice; $F7 steps either way by one level, and its
        // first value steps down first.
        FreeingCase{"FewerOccurrencesWinFirst", StorageWidth::Bits4, ThirteenLevels, {0xF8},
                    FreedEndMarker{0xF7, 0xF6, 1, 1}},
        // Every byte but $CC occurs twice: $CC is taken though its values
        // step by two levels.
        FreeingCase{"FewestOccurrencesOverLevelChange", StorageWidth::Bits4, ThirteenLevels,
                    [] {
                      std::vector<int> all;
                      for (int byte = 0; byte < 256; ++byte) {
                        if (byte != 0xCC) all.push_back(byte);
                      }
                      return all;
                    }(),
                    FreedEndMarker{0xCC, 0xCB, 1, 2}},
        // Two levels: every change is the whole range, so the highest byte.
        FreeingCase{"HighestByteBreaksTheLastTie", StorageWidth::Bits1, {0, 16}, {}, FreedEndMarker{0xFF, 0xFE, 1, 16}},
        // Half steps of the 8-bit player's locked voices.
        FreeingCase{"HalfLevels", StorageWidth::Bits8, {0, 0.5, 1, 1.5}, {}, FreedEndMarker{3, 2, 1, 0.5}},
        // A conversion of one value has no neighbour for any byte.
        FreeingCase{"NoNeighbourFreesNothing", StorageWidth::Bits8, {0}, {}, std::nullopt}),
    [](const testing::TestParamInfo<FreeingCase>& info) { return std::string(info.param.Name); });

TEST(ValueLevelsTest, EachValuePlaysItsTableByteThroughTheTed) {
  TConversion conversion{"mixed", 5, "", "$90,$98,$B8,$11"};
  // $11 has no defined level without the 8-bit player's voices, and the
  // fifth value has no table byte: both count as silence.
  EXPECT_EQ(ValueLevels(conversion, StorageWidth::Bits4), (std::vector<double>{0, 8, 16, 0, 0}));
  EXPECT_EQ(ValueLevels(conversion, StorageWidth::Bits8), (std::vector<double>{0, 8, 16, 0.5, 0}));
}

// --- whole presses on 1-bit noise ------------------------------------------

class NoiseAtOneBitTest : public testing::Test {
 protected:
  NoiseAtOneBitTest() {
    // All of it fits packed data too: 15,000 bytes of 8 samples.
    testsupport::WriteFileBytes(dir_ / "noise.raw", testsupport::NoiseSamples(120000, 3));
    conversions_.Conversions = {{"1 bit, 2 levels (D/A)", 2, "128;128", "$90,$B8"}};
    CollectingLogSink unused;
    conversions_.SelectConversion(1, unused);
    inputText_ = dir_ / "noise.raw";
    options_.DestText = dir_ / "out/";
    std::filesystem::create_directory(options_.DestText);
    options_.BitsPerSample = StorageWidth::Bits1;
  }

  CollectingLogSink Convert(OutputKind kind) {
    options_.Kind = kind;
    CollectingLogSink sink;
    RunConvertCommand(inputText_, options_, conversions_, sink);
    return sink;
  }

  testsupport::TempDir dir_;
  ConversionState conversions_;
  std::string inputText_;
  ConvertOptions options_;
};

TEST_F(NoiseAtOneBitTest, ProgramFreesTheLeastFrequentByte) {
  const CollectingLogSink dataRun = Convert(OutputKind::Data);
  const std::string data = testsupport::ReadFileBytes(dir_ / "out/noise.raw");
  std::array<int, 256> occurrences{};
  for (const char byte : data) ++occurrences[static_cast<uint8_t>(byte)];
  int marker = 255;
  for (int byte = 255; byte >= 1; --byte) {
    ASSERT_GT(occurrences[byte], 0) << "byte " << byte << " never occurs: the end marker would be free";
    if (occurrences[byte] < occurrences[marker]) marker = byte;
  }

  const CollectingLogSink programRun = Convert(OutputKind::Program);
  const std::string program = testsupport::ReadFileBytes(dir_ / "out/noise.prg");
  const std::size_t imageLength = program.size() - data.size() - 1;
  const std::string programData = program.substr(imageLength, data.size());
  int changed = 0;
  std::optional<uint8_t> replacement;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (programData[i] == data[i]) continue;
    ++changed;
    ASSERT_EQ(static_cast<uint8_t>(data[i]), marker) << "a byte other than the marker changed at " << i;
    const auto now = static_cast<uint8_t>(programData[i]);
    if (!replacement) replacement = now;
    ASSERT_EQ(now, *replacement);
  }
  ASSERT_TRUE(replacement.has_value());
  EXPECT_EQ(changed, occurrences[marker]);
  // One sample of the eight changed, from one level to the other.
  EXPECT_EQ(std::popcount(static_cast<unsigned>(marker ^ *replacement)), 1);
  EXPECT_EQ(programData.find(static_cast<char>(marker)), std::string::npos);
  EXPECT_EQ(static_cast<uint8_t>(program[14]), marker) << "the player's end marker";
  EXPECT_EQ(static_cast<uint8_t>(program.back()), marker);

  EXPECT_EQ(programRun.LinesOf(LineKind::Warning),
            std::vector<std::string>{"Warning: the packed data holds every byte from 1 to 255, so byte " +
                                     std::to_string(marker) + " is freed for the end marker: " +
                                     std::to_string(changed) + " bytes changed to " +
                                     std::to_string(*replacement) +
                                     ", one value one step away, the largest level change 16 of the TED's 16."});
  EXPECT_TRUE(programRun.LinesOf(LineKind::Problem).empty());
  EXPECT_NE(std::find(programRun.lines.begin(), programRun.lines.end(), "EOF byte: " + std::to_string(marker)),
            programRun.lines.end());
  // The data keeps every byte and reports that no marker is free.
  EXPECT_EQ(dataRun.LinesOf(LineKind::Problem),
            std::vector<std::string>{"*** ERROR: Could not find an EOF byte. Default player won't work properly."});
}

TEST_F(NoiseAtOneBitTest, DataAndSourceWithoutAFreeMarkerCountAsNotConverted) {
  for (const OutputKind kind : {OutputKind::Data, OutputKind::Source}) {
    options_.Kind = kind;
    CollectingLogSink sink;
    const ConvertSummary summary = RunConvertCommand(inputText_, options_, conversions_, sink);
    EXPECT_EQ(summary.NotConverted, 1);
    EXPECT_EQ(sink.lines[sink.lines.size() - 2], "Finished.") << "the output is written all the same";
  }
  options_.Kind = OutputKind::Program;
  CollectingLogSink sink;
  EXPECT_EQ(RunConvertCommand(inputText_, options_, conversions_, sink).NotConverted, 0);
}

}  // namespace
}  // namespace brasslark

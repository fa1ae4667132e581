// One input converted in memory, as Play and the picture need it: the same
// bytes a Convert press writes into the input's output file, with no file
// written, and the samples those bytes pack.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "main/converter/ConvertCommand.h"
#include "main/converter/ConvertOptions.h"
#include "support/ConvertHarness.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

using namespace testsupport;

struct MemoryCase {
  const char* name;
  int conversion;  // 1-based, in the shipped convert.ini
  StorageWidth width;
  OutputKind kind;
  TargetMachine machine;
  std::string file;          // the input file's bytes
  std::string samples;       // the samples it holds, as stored
  uint8_t signFlip;          // what makes them unsigned
  std::size_t packedCount;   // how many of them the output packs
  int64_t samplesCut;        // how many were cut to fit
  const char* output;        // the name the input converts to
};

std::vector<MemoryCase> MemoryCases() {
  const std::string sine = SineSamples(1001, 37.0, 120);
  const std::string longNoise = NoiseSamples(40000, 7);
  const std::string impulse = NoiseSamples(999, 3);
  return {
      // At 4 bits the odd last sample has no partner and is left out.
      {"FourBitProgram", 1, StorageWidth::Bits4, OutputKind::Program, TargetMachine::Plus4, sine, sine, 0, 1000, 0,
       "sine.prg"},
      {"OneBitData", 4, StorageWidth::Bits1, OutputKind::Data, TargetMachine::Plus4, sine, sine, 0, 1001, 0,
       "sine.raw"},
      {"TwoBitSource", 3, StorageWidth::Bits2, OutputKind::Source, TargetMachine::Plus4, sine, sine, 0, 1001, 0,
       "sine.asm"},
      // Impulse Tracker samples are signed.
      {"EightBitSignedProgram", 5, StorageWidth::Bits8, OutputKind::Program, TargetMachine::Plus4,
       ImpulseSampleFile(impulse), impulse, 128, 999, 0, "sine.prg"},
      // A C16 program keeps what fits in 16 KB: its "Room: " line says 24,304.
      {"CutC16Program", 1, StorageWidth::Bits4, OutputKind::Program, TargetMachine::C16, longNoise, longNoise, 0,
       24304, 40000 - 24304, "sine.prg"},
  };
}

class ConvertInMemoryTest : public testing::TestWithParam<MemoryCase> {};

TEST_P(ConvertInMemoryTest, MakesTheBytesConvertWritesAndWritesNothing) {
  const MemoryCase& c = GetParam();
  const ConversionState state = ShippedConversionState(c.conversion);
  TempDir dir;
  WriteFileBytes(dir / "sine.raw", c.file);
  ConvertOptions options;
  const std::string inputText = dir / "sine.raw";
  options.DestText = dir / "out-";
  options.Kind = c.kind;
  options.BitsPerSample = c.width;
  options.Machine = c.machine;

  CollectingLogSink memoryLog;
  const std::optional<ConvertedInMemory> converted = ConvertInMemory(options, state, dir / "sine.raw", memoryLog);
  ASSERT_TRUE(converted.has_value());
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"sine.raw"});

  const std::vector<std::string> pressLog = RunConvert(inputText, options, state);
  const std::string written = ReadFileBytes(dir / (std::string("out-") + c.output));
  EXPECT_EQ(std::string(converted->Output.begin(), converted->Output.end()), written);

  // The press's lines, less the room line and those about its output file
  // and where it goes.
  const std::string outputLine = "Opened " + (dir / "out-");
  std::vector<std::string> fileLines;
  std::copy_if(pressLog.begin(), pressLog.end(), std::back_inserter(fileLines), [&](const std::string& line) {
    return !line.starts_with("Room: ") && !line.starts_with(outputLine) &&
           !line.starts_with("Warning: the destination ") && line != "Finished." && !line.empty();
  });
  EXPECT_EQ(memoryLog.lines, fileLines);

  std::string unsignedSamples = c.samples.substr(0, c.packedCount);
  for (char& sample : unsignedSamples) sample = static_cast<char>(static_cast<uint8_t>(sample) ^ c.signFlip);
  EXPECT_EQ(std::string(converted->PackedSamples.begin(), converted->PackedSamples.end()), unsignedSamples);
  // What the picture shows as cut: the samples beyond those the program
  // holds, not the last one a width leaves without a partner.
  EXPECT_EQ(converted->SamplesCut, c.samplesCut);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ConvertInMemoryTest, testing::ValuesIn(MemoryCases()),
                         [](const testing::TestParamInfo<MemoryCase>& info) { return std::string(info.param.name); });

TEST(ConvertInMemory, ARecordingIsPreparedAsThePressPreparesIt) {
  // A 16-bit stereo WAVE is mixed, resampled and levelled on the way: Play
  // hears the program a Convert press writes from it.
  const ConversionState state = ShippedConversionState(1);
  TempDir dir;
  WaveHeader header;
  header.BitsPerSample = 16;
  header.Channels = 2;
  header.BlockAlign = 4;
  header.SampleRate = 22050;
  WriteFileBytes(dir / "voice.wav", WaveFile(SineSamples(40000, 50.0, 60), header));
  ConvertOptions options;
  const std::string inputText = dir / "voice.wav";
  options.DestText = dir / "out-";

  CollectingLogSink memoryLog;
  const std::optional<ConvertedInMemory> converted = ConvertInMemory(options, state, dir / "voice.wav", memoryLog);
  ASSERT_TRUE(converted.has_value());
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"voice.wav"});
  EXPECT_TRUE(std::any_of(memoryLog.lines.begin(), memoryLog.lines.end(),
                          [](const std::string& line) { return line.starts_with("Prepared: Wave, 16-bit"); }));

  RunConvert(inputText, options, state);
  const std::string written = ReadFileBytes(dir / "out-voice.prg");
  EXPECT_EQ(std::string(converted->Output.begin(), converted->Output.end()), written);
  EXPECT_FALSE(converted->PackedSamples.empty());
}

TEST(ConvertInMemory, AnInputThatIsNotConvertedGivesNothing) {
  const ConversionState state = ShippedConversionState(1);
  TempDir dir;
  ConvertOptions options;
  CollectingLogSink log;
  EXPECT_FALSE(ConvertInMemory(options, state, dir / "missing.wav", log).has_value());
  EXPECT_EQ(log.lines, std::vector<std::string>{"Warning: " + (dir / "missing.wav") + " does not exist."});
}

struct FirstInputCase {
  const char* name;
  std::vector<std::string> files;    // made in the folder
  std::vector<std::string> folders;  // made in the folder
  std::string input;                 // the input text, behind the folder
  bool oneFile;
  std::string dest;                  // behind the folder
  std::optional<std::string> first;  // behind the folder
};

class FirstInputFileTest : public testing::TestWithParam<FirstInputCase> {};

TEST_P(FirstInputFileTest, IsTheFileAPressConvertsFirst) {
  const FirstInputCase& c = GetParam();
  TempDir dir;
  for (const std::string& file : c.files) WriteFileBytes(dir / file, "x");
  for (const std::string& folder : c.folders) std::filesystem::create_directory(dir / folder);
  ConvertOptions options;
  const std::string inputText = dir / c.input;
  options.OneFile = c.oneFile;
  options.DestText = dir / c.dest;
  const std::optional<std::string> first = FirstInputFile(inputText, options);
  EXPECT_EQ(first, c.first ? std::optional<std::string>(dir / *c.first) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, FirstInputFileTest,
    testing::Values(FirstInputCase{"AFileNamesItself", {}, {}, "kick.wav", false, "out/", "kick.wav"},
                    FirstInputCase{"APatternItsFirstMatch", {"b.wav", "a.wav", "c.raw"}, {}, "*.wav", false, "out/",
                                   "a.wav"},
                    FirstInputCase{"FoldersAreLeftOut", {"b.wav"}, {"a.wav"}, "*.wav", false, "out/", "b.wav"},
                    FirstInputCase{"TheCommonFileIsLeftOut", {"a.wav", "b.wav"}, {}, "*.wav", true, "a.wav", "b.wav"},
                    FirstInputCase{"NoMatchNoFile", {"a.raw"}, {}, "*.wav", false, "out/", std::nullopt}),
    [](const testing::TestParamInfo<FirstInputCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brasslark

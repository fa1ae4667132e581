// One input file per case, converted as data with a value map that keeps the
// top four bits of each sample: the log shows how the file was recognised and
// the output shows which bytes were taken as samples.

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "main/converter/ConvertOptions.h"
#include "support/ConvertHarness.h"
#include "support/SampleFiles.h"

namespace {

using namespace testsupport;

constexpr const char* RefusedLine = "Unrecognized format. Sorry... :-(";
constexpr const char* CapLine = "File too long, data reduced to 121,344 bytes.";
constexpr const char* UnusableLengthLine = "Warning: the WAVE data length field is not usable; no data converted.";

struct RecognitionCase {
  const char* name;
  std::string file;
  const char* sizeText;
  std::vector<std::string> formatLines;  // between the size line and the output's lines
  bool converted;
  std::size_t dataStart = 0;
  std::size_t dataLength = 0;
  uint8_t signFlip = 0;
};

WaveHeader WaveWith(void (*change)(WaveHeader&)) {
  WaveHeader header;
  change(header);
  return header;
}

std::string ImpulseWithScreamSignature() {
  std::string file = ImpulseSampleFile(RampSamples(300));
  file.replace(76, 4, "SCRS");
  return file;
}

std::string LowercaseImps() { return "imps" + RampSamples(296); }

std::vector<RecognitionCase> Cases() {
  const std::string ramp = RampSamples(300);
  return {
      {"Raw256", RampSamples(256), "256", {"Raw file"}, true, 0, 256},
      {"Raw255", RampSamples(255), "255", {"File is too small, conversion cancelled."}, false},
      {"LowercaseImpsIsRaw", LowercaseImps(), "300", {"Raw file"}, true, 0, 300},
      {"Impulse", ImpulseSampleFile(ramp), "380", {"File format: Impulse Tracker Sample"}, true, 80, 300, 128},
      {"Scream", ScreamSampleFile(ramp), "380", {"File format: Scream Tracker Sample"}, true, 80, 300, 0},
      {"ImpulseBeatsScream", ImpulseWithScreamSignature(), "380", {"File format: Impulse Tracker Sample"}, true,
       80, 300, 128},
      {"Wave8000", WaveFile(ramp), "344", {"File format: Wave (8,000 Hz)"}, true, 44, 300},
      {"WaveBlockAlign2",
       WaveFile(ramp, WaveWith([](WaveHeader& h) { h.SampleRate = 44100, h.Channels = 2, h.BlockAlign = 2; })),
       "344", {"File format: Wave (44,100 Hz)"}, true, 44, 300},
      {"WaveBlockAlign4",
       WaveFile(ramp, WaveWith([](WaveHeader& h) { h.BitsPerSample = 16, h.Channels = 2, h.BlockAlign = 4; })),
       "344", {"File format: Wave (8,000 Hz)", RefusedLine}, false},
      {"WaveBlockAlign0", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.BlockAlign = 0; })), "344",
       {"File format: Wave (8,000 Hz)", RefusedLine}, false},
      {"WaveListChunkFirst", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.ListChunkFirst = true; })), "364",
       {"File format: Wave (8,000 Hz)", RefusedLine}, false},
      {"WaveChunkBehindData", WaveFile(ramp, {}, "junk" + std::string(4, '\x20') + ConstantSamples(32, 0xFF)),
       "384", {"File format: Wave (8,000 Hz)"}, true, 44, 300},
      {"WaveLengthShorterThanData", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.DataLengthField = 257; })),
       "344", {"File format: Wave (8,000 Hz)"}, true, 44, 257},
      {"WaveLengthZero", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.DataLengthField = 0; })), "344",
       {"File format: Wave (8,000 Hz)"}, true, 44, 0},
      {"WaveLength2GiB", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.DataLengthField = 0x80000000u; })),
       "344", {"File format: Wave (8,000 Hz)", UnusableLengthLine}, true, 44, 0},
      {"WaveLengthAllOnes", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.DataLengthField = 0xFFFFFFFFu; })),
       "344", {"File format: Wave (8,000 Hz)", UnusableLengthLine}, true, 44, 0},
      {"RawCapped", NoiseSamples(200000), "200,000", {"Raw file", CapLine}, true, 0, 121344},
      {"ImpulseAtCap", ImpulseSampleFile(NoiseSamples(121344)), "121,424",
       {"File format: Impulse Tracker Sample"}, true, 80, 121344, 128},
      {"ImpulseOneOverCap", ImpulseSampleFile(NoiseSamples(121345)), "121,425",
       {"File format: Impulse Tracker Sample", CapLine}, true, 80, 121344, 128},
      {"WaveOverCap", WaveFile(NoiseSamples(121345)), "121,389", {"File format: Wave (8,000 Hz)", CapLine},
       true, 44, 121344},
  };
}

// The data output: every sample byte, flipped, keeps its top four bits.
std::string ExpectedData(const RecognitionCase& c) {
  std::string data = c.file.substr(c.dataStart, c.dataLength);
  for (char& byte : data) byte = static_cast<char>((static_cast<uint8_t>(byte) ^ c.signFlip) >> 4);
  return data;
}

class RecognitionTest : public ::testing::TestWithParam<RecognitionCase> {};

TEST_P(RecognitionTest, LogsFormatAndConvertsItsData) {
  const RecognitionCase& c = GetParam();
  TempDir dir;
  const std::string input = dir / "sample.bin";
  WriteFileBytes(input, c.file);
  ::mkdir((dir / "out").c_str(), 0777);
  brasslark::ConvertOptions options;
  options.InputText = input;
  options.DestText = dir / "out/";
  options.Kind = brasslark::OutputKind::Data;

  std::vector<std::string> expected{"Opened file " + input, std::string("File size  : ") + c.sizeText};
  expected.insert(expected.end(), c.formatLines.begin(), c.formatLines.end());
  if (c.converted) {
    expected.insert(expected.end(), {"Opened " + options.DestText + "sample.bin (new file).", "EOF byte: 255",
                                     "Finished.", ""});
  }
  EXPECT_EQ(RunConvert(options, CurrentConversionState({}, TopNibbleValueMap())), expected);

  if (c.converted) {
    EXPECT_EQ(ReadFileBytes(options.DestText + "sample.bin"), ExpectedData(c));
  } else {
    EXPECT_EQ(FolderEntries(options.DestText), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, RecognitionTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RecognitionCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

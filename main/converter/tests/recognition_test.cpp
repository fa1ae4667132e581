// One input file per case, converted as data with a value map that keeps the
// top four bits of each sample: the log shows how the file was recognised and
// the output shows which bytes were taken as samples.

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "main/converter/ConvertOptions.h"
#include "main/converter/InputFormat.h"
#include "main/converter/OutputRoom.h"
#include "support/ConvertHarness.h"
#include "support/OtherSoundFiles.h"
#include "support/SampleFiles.h"

namespace {

using namespace testsupport;

constexpr const char* RefusedLine = "Unrecognized format. Sorry... :-(";
constexpr const char* CapLine = "File too long, data reduced to 121,344 bytes.";
// What the cut means at speed $80 (6,928 Hz): 121,344 samples are 17.52 seconds.
std::string CutWarning(const char* dropped) {
  return std::string("Warning: the output keeps the first 121,344 samples (17.52 seconds) and drops the other ") +
         dropped + " seconds) at speed $80 (6,928 Hz).";
}
constexpr const char* UnusableLengthLine = "Warning: the WAVE data length field is not usable; no data converted.";

// The fix every refusal names; "{input}" stands for the input's path.
constexpr const char* Fix =
    ". Make an 8-bit unsigned mono WAVE of it first: brasslark-cli prepare {input} -o {input}-8bit.wav";

std::string Refused(const std::string& what) { return std::string("Warning: {input} is ") + what + Fix; }

struct RecognitionCase {
  const char* name;
  std::string file;
  const char* sizeText;
  // Between the size line and the output's lines; "{input}" stands for the
  // input's path, which has no extension.
  std::vector<std::string> formatLines;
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

// A format chunk of 18 bytes (a size-of-extension field of 0 behind the PCM
// fields), as some writers make it: the data chunk begins at offset 38.
std::string WaveWithLongFormatChunk(const std::string& samples) {
  std::string file = WaveFile(samples);
  file[16] = 18;                                   // 16: format chunk length
  file.insert(36, Bytes({0, 0}));                  // 36: size of the extension: none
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
      // A header that says 8-bit mono but frames of two bytes: taken byte by byte.
      {"WaveBlockAlign2",
       WaveFile(ramp, WaveWith([](WaveHeader& h) { h.SampleRate = 44100, h.BlockAlign = 2; })),
       "344", {"File format: Wave (44,100 Hz)"}, true, 44, 300},
      {"WaveStereo8Bit",
       WaveFile(ramp, WaveWith([](WaveHeader& h) { h.SampleRate = 44100, h.Channels = 2, h.BlockAlign = 2; })),
       "344", {"File format: Wave (44,100 Hz)", RefusedLine, Refused("a WAVE file of 8-bit samples in 2 channels")},
       false},
      {"WaveMono16Bit",
       WaveFile(ramp, WaveWith([](WaveHeader& h) { h.BitsPerSample = 16, h.BlockAlign = 2; })),
       "344", {"File format: Wave (8,000 Hz)", RefusedLine, Refused("a WAVE file of 16-bit samples in 1 channel")},
       false},
      {"WaveBlockAlign4",
       WaveFile(ramp, WaveWith([](WaveHeader& h) { h.BitsPerSample = 16, h.Channels = 2, h.BlockAlign = 4; })),
       "344", {"File format: Wave (8,000 Hz)", RefusedLine, Refused("a WAVE file of 16-bit samples in 2 channels")},
       false},
      {"WaveALaw", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.FormatTag = 6; })), "344",
       {"File format: Wave (8,000 Hz)", RefusedLine, Refused("a WAVE file whose samples are not PCM (format tag 6)")},
       false},
      {"WaveExtensible", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.Extensible = true; })), "368",
       {"File format: Wave (8,000 Hz)", RefusedLine, Refused("a WAVE file in the extensible format")}, false},
      {"WaveBlockAlign0", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.BlockAlign = 0; })), "344",
       {"File format: Wave (8,000 Hz)", RefusedLine, Refused("a WAVE file with a block align of 0 (1 for 8-bit mono)")},
       false},
      {"WaveListChunkFirst", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.ListChunkFirst = true; })), "364",
       {"File format: Wave (8,000 Hz)", RefusedLine, Refused("a WAVE file with a \"LIST\" chunk ahead of its data")},
       false},
      {"WaveLongFormatChunk", WaveWithLongFormatChunk(ramp), "346",
       {"File format: Wave (8,000 Hz)", RefusedLine, Refused("a WAVE file whose data does not begin at byte 44")},
       false},
      // Other sound files are never taken as raw samples.
      {"Flac", FlacFile(ramp), "342", {RefusedLine, Refused("a FLAC file")}, false},
      {"Ogg", OggFile(ramp), "328", {RefusedLine, Refused("an Ogg file")}, false},
      {"Aiff", AiffFile(ramp), "354", {RefusedLine, Refused("an AIFF file")}, false},
      {"AiffC", AiffFile(ramp, true), "372", {RefusedLine, Refused("an AIFF-C file")}, false},
      {"Mp3WithId3Tag", Mp3File(ramp), "330", {RefusedLine, Refused("an MP3 file")}, false},
      {"RiffNotWave", RiffFile("AVI ", ramp), "312",
       {RefusedLine, Refused("a RIFF file of form type \"AVI \", not WAVE")}, false},
      // Near misses of those signatures stay raw, as does an MP3 file without a tag.
      {"LowercaseFlacIsRaw", "flac" + ramp, "304", {"Raw file"}, true, 0, 304},
      {"FormWithoutAiffIsRaw", "FORM" + RampSamples(4) + "8SVX" + ramp, "312", {"Raw file"}, true, 0, 312},
      {"Id3VersionNineIsRaw", "ID3\x09" + ramp, "304", {"Raw file"}, true, 0, 304},
      {"Mp3WithoutTagIsRaw", Bytes({0xFF, 0xFB, 0x90, 0x00}) + ramp, "304", {"Raw file"}, true, 0, 304},
      // Tracker signatures come first, as they always have.
      {"FlacWithScreamSignature", ScreamSampleFile(ramp).replace(0, 4, "fLaC"), "380",
       {"File format: Scream Tracker Sample"}, true, 80, 300, 0},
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
      {"RawCapped", NoiseSamples(200000), "200,000", {"Raw file", CapLine, CutWarning("78,656 (11.35")}, true, 0,
       121344},
      {"ImpulseAtCap", ImpulseSampleFile(NoiseSamples(121344)), "121,424",
       {"File format: Impulse Tracker Sample"}, true, 80, 121344, 128},
      {"ImpulseOneOverCap", ImpulseSampleFile(NoiseSamples(121345)), "121,425",
       {"File format: Impulse Tracker Sample", CapLine, CutWarning("1 (0.00")}, true, 80, 121344, 128},
      {"WaveOverCap", WaveFile(NoiseSamples(121345)), "121,389",
       {"File format: Wave (8,000 Hz)", CapLine, CutWarning("1 (0.00")}, true, 44, 121344},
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
  const std::string input = dir / "sample";
  WriteFileBytes(input, c.file);
  ::mkdir((dir / "out").c_str(), 0777);
  brasslark::ConvertOptions options;
  options.InputText = input;
  options.DestText = dir / "out/";
  options.Kind = brasslark::OutputKind::Data;

  // A press begins with the room that the output kind leaves.
  std::vector<std::string> expected{brasslark::RoomLine(options, {}), "Opened file " + input,
                                    std::string("File size  : ") + c.sizeText};
  for (std::string line : c.formatLines) {
    for (std::size_t at; (at = line.find("{input}")) != std::string::npos;) line.replace(at, 7, input);
    expected.push_back(line);
  }
  if (c.converted) {
    expected.insert(expected.end(), {"Opened " + options.DestText + "sample (new file).", "EOF byte: 255",
                                     "Finished.", ""});
  }
  EXPECT_EQ(RunConvert(options, CurrentConversionState({}, TopNibbleValueMap())), expected);

  if (c.converted) {
    EXPECT_EQ(ReadFileBytes(options.DestText + "sample"), ExpectedData(c));
  } else {
    EXPECT_EQ(FolderEntries(options.DestText), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, RecognitionTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RecognitionCase>& info) {
                           return std::string(info.param.name);
                         });

// The command that the warning proposes is one a shell reads back as the
// input's path and a new name beside it.
struct FixCase {
  const char* name;
  const char* fileName;
  const char* command;
};

class RefusalFixTest : public ::testing::TestWithParam<FixCase> {};

TEST_P(RefusalFixTest, ProposesPrepareIntoANewFile) {
  brasslark::Recognition flac;
  flac.Format = brasslark::InputFormat::Other;
  flac.Refused = true;
  flac.Reason = brasslark::Refusal::Flac;
  const std::string warning = brasslark::RefusalWarning(flac, GetParam().fileName);
  EXPECT_EQ(warning, std::string(GetParam().fileName) +
                         " is a FLAC file. Make an 8-bit unsigned mono WAVE of it first: " + GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusalFixTest,
    ::testing::Values(
        FixCase{"NoFolder", "take.flac", "brasslark-cli prepare take.flac -o take-8bit.wav"},
        FixCase{"InAFolder", "in/take.wav", "brasslark-cli prepare in/take.wav -o in/take-8bit.wav"},
        FixCase{"DotInTheFolder", "takes.2/kick", "brasslark-cli prepare takes.2/kick -o takes.2/kick-8bit.wav"},
        FixCase{"NameStartsWithADot", ".hidden", "brasslark-cli prepare .hidden -o .hidden-8bit.wav"},
        FixCase{"BlankQuoted", "my take.ogg", "brasslark-cli prepare 'my take.ogg' -o 'my take-8bit.wav'"},
        FixCase{"QuoteEscaped", "it's.mp3", "brasslark-cli prepare 'it'\\''s.mp3' -o 'it'\\''s-8bit.wav'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

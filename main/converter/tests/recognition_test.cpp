// One input file per case, converted as data with a value map that keeps the
// top four bits of each sample: the log shows how the file was recognised and
// the output shows which bytes were taken as samples, or, for a recording,
// how many samples it was prepared into.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "main/converter/ConvertOptions.h"
#include "main/converter/InputFormat.h"
#include "main/converter/OutputRoom.h"
#include "main/converter/RunPlan.h"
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

// "{input}" stands for the input's path in the warnings.
std::string Refused(const std::string& what) {
  return std::string("Warning: {input} is ") + what + ": it holds no sound to convert.";
}
std::string Undecodable(const std::string& what, const std::string& reason) {
  return std::string("Warning: {input} is ") + what + ", but it cannot be decoded: " + reason;
}

enum class Outcome {
  Samples,       // its bytes converted as they are
  Recording,     // decoded and prepared, then converted
  NotConverted,
};

struct RecognitionCase {
  const char* name;
  std::string file;
  const char* sizeText;
  // Between the size line and the output's lines; "{input}" stands for the
  // input's path, which has no extension. For a recording the last is the
  // start of its "Prepared: " line, up to the level change.
  std::vector<std::string> formatLines;
  Outcome outcome;
  std::size_t dataStart = 0;
  // The sample bytes taken, or the samples a recording is prepared into.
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

// Frames of a recording at rate, prepared for speed $80 (6,928 Hz).
std::size_t PreparedSamples(std::size_t frames, int rate) {
  return static_cast<std::size_t>(std::llround(static_cast<double>(frames) * 6928 / rate));
}

// MPEG-1 layer III frames at 128 kbit/s and 44.1 kHz, 417 bytes each: a
// frame header, then filler, so that the next header follows where the frame
// ends. What a decoder makes of the filler does not matter to recognition.
std::string Mp3Frames(int count) {
  std::string frames;
  for (int frame = 0; frame < count; ++frame) {
    frames += Bytes({0xFF, 0xFB, 0x90, 0x00});   // sync, MPEG-1 layer III, 128 kbit/s, 44.1 kHz, no padding
    frames += std::string(413, '\0');          // the rest of the frame
  }
  return frames;
}

std::vector<RecognitionCase> Cases() {
  const std::string ramp = RampSamples(300);
  return {
      {"Raw256", RampSamples(256), "256", {"Raw file"}, Outcome::Samples, 0, 256},
      {"Raw255", RampSamples(255), "255", {"File is too small, conversion cancelled."}, Outcome::NotConverted},
      {"LowercaseImpsIsRaw", LowercaseImps(), "300", {"Raw file"}, Outcome::Samples, 0, 300},
      {"Impulse", ImpulseSampleFile(ramp), "380", {"File format: Impulse Tracker Sample"}, Outcome::Samples, 80, 300,
       128},
      {"Scream", ScreamSampleFile(ramp), "380", {"File format: Scream Tracker Sample"}, Outcome::Samples, 80, 300, 0},
      {"ImpulseBeatsScream", ImpulseWithScreamSignature(), "380", {"File format: Impulse Tracker Sample"},
       Outcome::Samples, 80, 300, 128},
      {"Wave8000", WaveFile(ramp), "344", {"File format: Wave (8,000 Hz)"}, Outcome::Samples, 44, 300},
      // A header that says 8-bit mono but frames of two bytes: taken byte by byte.
      {"WaveBlockAlign2",
       WaveFile(ramp, WaveWith([](WaveHeader& h) { h.SampleRate = 44100, h.BlockAlign = 2; })),
       "344", {"File format: Wave (44,100 Hz)"}, Outcome::Samples, 44, 300},
      // WAVE files the converter does not take as 8-bit samples are recordings.
      {"WaveStereo8Bit",
       WaveFile(ramp, WaveWith([](WaveHeader& h) { h.SampleRate = 44100, h.Channels = 2, h.BlockAlign = 2; })),
       "344", {"File format: Wave (44,100 Hz)", "Prepared: Wave, 8-bit, 44,100 Hz, 2 channels, to 6,928 Hz mono, "},
       Outcome::Recording, 0, PreparedSamples(150, 44100)},
      {"WaveMono16Bit",
       WaveFile(ramp, WaveWith([](WaveHeader& h) { h.BitsPerSample = 16, h.BlockAlign = 2; })),
       "344", {"File format: Wave (8,000 Hz)", "Prepared: Wave, 16-bit, 8,000 Hz, 1 channel, to 6,928 Hz mono, "},
       Outcome::Recording, 0, PreparedSamples(150, 8000)},
      {"WaveBlockAlign4",
       WaveFile(ramp, WaveWith([](WaveHeader& h) { h.BitsPerSample = 16, h.Channels = 2, h.BlockAlign = 4; })),
       "344", {"File format: Wave (8,000 Hz)", "Prepared: Wave, 16-bit, 8,000 Hz, 2 channels, to 6,928 Hz mono, "},
       Outcome::Recording, 0, PreparedSamples(75, 8000)},
      {"WaveALaw", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.FormatTag = 6; })), "344",
       {"File format: Wave (8,000 Hz)", "Prepared: Wave, A-law, 8,000 Hz, 1 channel, to 6,928 Hz mono, "},
       Outcome::Recording, 0, PreparedSamples(300, 8000)},
      {"WaveExtensible", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.Extensible = true; })), "368",
       {"File format: Wave (8,000 Hz)", "Prepared: Wave, 8-bit, 8,000 Hz, 1 channel, to 6,928 Hz mono, "},
       Outcome::Recording, 0, PreparedSamples(300, 8000)},
      {"WaveBlockAlign0", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.BlockAlign = 0; })), "344",
       {"File format: Wave (8,000 Hz)", "Prepared: Wave, 8-bit, 8,000 Hz, 1 channel, to 6,928 Hz mono, "},
       Outcome::Recording, 0, PreparedSamples(300, 8000)},
      {"WaveListChunkFirst", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.ListChunkFirst = true; })), "364",
       {"File format: Wave (8,000 Hz)", "Prepared: Wave, 8-bit, 8,000 Hz, 1 channel, to 6,928 Hz mono, "},
       Outcome::Recording, 0, PreparedSamples(300, 8000)},
      {"WaveLongFormatChunk", WaveWithLongFormatChunk(ramp), "346",
       {"File format: Wave (8,000 Hz)", "Prepared: Wave, 8-bit, 8,000 Hz, 1 channel, to 6,928 Hz mono, "},
       Outcome::Recording, 0, PreparedSamples(300, 8000)},
      // Other sound files are recordings, never raw samples; one that cannot be
      // decoded is not converted.
      {"FlacWithBrokenFrames", FlacFile(ramp), "342",
       {"File format: FLAC (8,000 Hz)", RefusedLine,
        Undecodable("a FLAC file", "Error : flac decoder lost sync.")},
       Outcome::NotConverted},
      {"Ogg", OggFile(ramp), "328",
       {RefusedLine, Undecodable("an Ogg file", "File contains data in an unimplemented format.")},
       Outcome::NotConverted},
      {"Aiff", AiffFile(ramp), "354",
       {"File format: AIFF (8,000 Hz)", "Prepared: AIFF, 8-bit, 8,000 Hz, 1 channel, to 6,928 Hz mono, "},
       Outcome::Recording, 0, PreparedSamples(300, 8000)},
      {"AiffC", AiffFile(ramp, true), "372",
       {"File format: AIFF (8,000 Hz)", "Prepared: AIFF, 8-bit, 8,000 Hz, 1 channel, to 6,928 Hz mono, "},
       Outcome::Recording, 0, PreparedSamples(300, 8000)},
      // MPEG audio is told by two frames in a row, at the start or behind an ID3 tag.
      {"Mp3WithoutTag", Mp3Frames(4), "1,668",
       {"File format: MP3 (44,100 Hz)", "Prepared: MP3, 44,100 Hz, 2 channels, to 6,928 Hz mono, "},
       Outcome::Recording, 0, PreparedSamples(4 * 1152, 44100)},
      {"Mp3BehindId3Tag", Mp3File(Mp3Frames(4).substr(4)), "1,694",
       {"File format: MP3 (44,100 Hz)", "Prepared: MP3, 44,100 Hz, 2 channels, to 6,928 Hz mono, "},
       Outcome::Recording, 0, PreparedSamples(4 * 1152, 44100)},
      {"Id3TagWithOneFrameHeader", Mp3File(ramp), "330",
       {RefusedLine, Refused("a file with an ID3 tag and no MPEG audio behind it")}, Outcome::NotConverted},
      {"RiffNotWave", RiffFile("AVI ", ramp), "312",
       {RefusedLine, Refused("a RIFF file of form type \"AVI \", not WAVE")}, Outcome::NotConverted},
      // Near misses of those signatures stay raw, as does an MP3 file without a tag.
      {"LowercaseFlacIsRaw", "flac" + ramp, "304", {"Raw file"}, Outcome::Samples, 0, 304},
      {"FormWithoutAiffIsRaw", "FORM" + RampSamples(4) + "8SVX" + ramp, "312", {"Raw file"}, Outcome::Samples, 0, 312},
      {"Id3VersionNineIsRaw", "ID3\x09" + ramp, "304", {"Raw file"}, Outcome::Samples, 0, 304},
      {"Mp3WithoutTagIsRaw", Bytes({0xFF, 0xFB, 0x90, 0x00}) + ramp, "304", {"Raw file"}, Outcome::Samples, 0, 304},
      // Tracker signatures come first, as they always have.
      {"FlacWithScreamSignature", ScreamSampleFile(ramp).replace(0, 4, "fLaC"), "380",
       {"File format: Scream Tracker Sample"}, Outcome::Samples, 80, 300, 0},
      {"WaveChunkBehindData", WaveFile(ramp, {}, "junk" + std::string(4, '\x20') + ConstantSamples(32, 0xFF)),
       "384", {"File format: Wave (8,000 Hz)"}, Outcome::Samples, 44, 300},
      {"WaveLengthShorterThanData", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.DataLengthField = 257; })),
       "344", {"File format: Wave (8,000 Hz)"}, Outcome::Samples, 44, 257},
      {"WaveLengthZero", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.DataLengthField = 0; })), "344",
       {"File format: Wave (8,000 Hz)"}, Outcome::Samples, 44, 0},
      {"WaveLength2GiB", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.DataLengthField = 0x80000000u; })),
       "344", {"File format: Wave (8,000 Hz)", UnusableLengthLine}, Outcome::Samples, 44, 0},
      {"WaveLengthAllOnes", WaveFile(ramp, WaveWith([](WaveHeader& h) { h.DataLengthField = 0xFFFFFFFFu; })),
       "344", {"File format: Wave (8,000 Hz)", UnusableLengthLine}, Outcome::Samples, 44, 0},
      {"RawCapped", NoiseSamples(200000), "200,000", {"Raw file", CapLine, CutWarning("78,656 (11.35")},
       Outcome::Samples, 0, 121344},
      {"ImpulseAtCap", ImpulseSampleFile(NoiseSamples(121344)), "121,424",
       {"File format: Impulse Tracker Sample"}, Outcome::Samples, 80, 121344, 128},
      {"ImpulseOneOverCap", ImpulseSampleFile(NoiseSamples(121345)), "121,425",
       {"File format: Impulse Tracker Sample", CapLine, CutWarning("1 (0.00")}, Outcome::Samples, 80, 121344, 128},
      {"WaveOverCap", WaveFile(NoiseSamples(121345)), "121,389",
       {"File format: Wave (8,000 Hz)", CapLine, CutWarning("1 (0.00")}, Outcome::Samples, 44, 121344},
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
  testsupport::MakeFolder(dir / "out");
  brasslark::ConvertOptions options;
  const std::string inputText = input;
  options.DestText = dir / "out/";
  options.Kind = brasslark::OutputKind::Data;

  // A press begins with the room that the output kind leaves.
  std::vector<std::string> expected{brasslark::RunFor(options, brasslark::ConversionState{}).RoomLine,
                                    "Opened file " + input, std::string("File size  : ") + c.sizeText};
  for (std::string line : c.formatLines) {
    for (std::size_t at; (at = line.find("{input}")) != std::string::npos;) line.replace(at, 7, input);
    expected.push_back(line);
  }
  if (c.outcome != Outcome::NotConverted) {
    expected.insert(expected.end(), {"Opened " + options.DestText + "sample (new file).", "EOF byte: 255",
                                     "Finished.", ""});
  }
  std::vector<std::string> lines = RunConvert(inputText, options, CurrentConversionState({}, TopNibbleValueMap()));
  if (c.outcome == Outcome::Recording) {
    // The level change follows the samples' peak; the table gives the line
    // up to it.
    const std::size_t prepared = 2 + c.formatLines.size();
    if (lines.size() > prepared && lines[prepared].starts_with(expected[prepared])) {
      lines[prepared] = expected[prepared];
    }
  }
  EXPECT_EQ(lines, expected);

  switch (c.outcome) {
    case Outcome::Samples:
      EXPECT_EQ(ReadFileBytes(options.DestText + "sample"), ExpectedData(c));
      break;
    case Outcome::Recording:
      EXPECT_EQ(ReadFileBytes(options.DestText + "sample").size(), c.dataLength);
      break;
    case Outcome::NotConverted:
      EXPECT_EQ(FolderEntries(options.DestText), std::vector<std::string>{});
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, RecognitionTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RecognitionCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

// A recording given to the converter: what the log says was done with it, the
// speed it gets, the name of its data, and the level options.

#include "main/cli/Cli.h"

#include <gtest/gtest.h>

#include <sndfile.h>
#include <string>
#include <vector>

#include "main/player/ReplaySpeed.h"
#include "support/AudioFiles.h"
#include "support/CliRun.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

using testsupport::CliRun;
using testsupport::ReadFileBytes;
using testsupport::RecordingShape;
using testsupport::RunCliCaptured;
using testsupport::TempDir;

// Writes short sine recordings into scratch folders, runs the converter on them and checks the
// exit code, the captured log and the files it leaves. The plain tests set up their own input,
// while the parameterised ones take it from a case struct whose rows are listed after the test
// body. Recording makes the input and returns its path, which then goes last on the command line.
// The runs read their conversions from this one definitions file, so the counts, levels and
// clipping shares expected below depend on its contents.
const std::string Definitions = BRASSLARK_SOURCE_DIR "/convert.ini";

// Half a second of a 440 Hz sine at half scale on every channel.
std::string Recording(const TempDir& folder, const std::string& name, int format, int rate, int channels = 2) {
  RecordingShape shape;
  shape.Format = format;
  shape.Channels = channels;
  shape.Rate = rate;
  // Half the rate in frames is half a second at whatever rate is asked for, such as 22,050 frames
  // at 44,100 Hz.
  shape.Frames = rate / 2;
  const std::string path = folder / name;
  // An ASSERT cannot stand in a function that returns a value, so a failed write is recorded here
  // and the caller still gets the path.
  EXPECT_TRUE(testsupport::WriteAudioFile(path, shape, testsupport::Sine(440, rate, 0.5)));
  return path;
}

// Gives a file's size in bytes with a comma between groups of three digits, as the log prints it.
// Commas go in from the right, so positions still to come do not shift: 1234567 becomes 1234,567
// and then 1,234,567. The length is made signed before 3 is taken off, because a size of one or
// two digits would otherwise wrap to a huge position instead of skipping the loop.
std::string SizeText(const std::string& path) {
  std::string digits = std::to_string(ReadFileBytes(path).size());
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// Compares the whole log, so a line added, dropped or moved fails the test. The file size is read
// back from the input because it depends on how the FLAC encoder packs the sound.
TEST(RecordingInput, LogsWhatWasDoneLineForLine) {
  TempDir folder;
  const std::string input = Recording(folder, "song.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100);
  const CliRun run = RunCliCaptured({"--ini", Definitions, "-k", "data", "-d", folder / "", input});
  EXPECT_EQ(run.Code, 0);
  EXPECT_EQ(run.Err, "");
  // By default the level is the one that measures best on the conversion's
  // 13 levels: for a steady sine, above the peak's 5.9 dB, with its tops
  // clipped.
  EXPECT_EQ(run.Out, "Using conversion #1: 13 values\n"
                     "Room: packed data holds 121,344 samples, 17.52 seconds at speed $80 (6,928 Hz).\n"
                     "Opened file " + input + "\n"
                     "File size  : " + SizeText(input) + "\n"
                     "File format: FLAC (44,100 Hz)\n"
                     "Prepared: FLAC, 16-bit, 44,100 Hz, 2 channels, to 6,928 Hz mono, raised 6.6 dB, 23.18 % of "
                     "samples clipped.\n"
                     "Opened " + folder / "song.bin" + " (new file).\n"
                     "EOF byte: 255\n"
                     "Finished.\n"
                     "\n");
  // Half a second at 6,928 Hz, two values to a byte.
  EXPECT_EQ(ReadFileBytes(folder / "song.bin").size(), 3464u / 2);
}

// Packed data keeps the input's own name, but never a recording's.
struct DataNameCase {
  // Becomes part of the test's name, so it has to be unique in its list and made of letters and
  // digits.
  const char* Name;
  const char* Input;
  int Format;
  const char* Output;
};

class RecordingDataName : public ::testing::TestWithParam<DataNameCase> {};

// The data goes into a folder of its own, apart from the input. The listing must then equal a
// single name, which also shows that nothing else was written there, and an output called "drone"
// cannot meet the input of the same name.
TEST_P(RecordingDataName, TakesBinInPlaceOfTheExtension) {
  TempDir folder;
  const std::string input = Recording(folder, GetParam().Input, GetParam().Format, 22050);
  ASSERT_TRUE(testsupport::MakeFolder(folder / "out"));
  const CliRun run = RunCliCaptured({"-q", "--ini", Definitions, "-k", "data", "-d", folder / "out/", input});
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(testsupport::FolderEntries(folder / "out"), std::vector<std::string>{GetParam().Output});
}

// The last row has no extension to replace, so its name stays as it is; that run also has to
// recognise Ogg Vorbis without help from the file name.
INSTANTIATE_TEST_SUITE_P(
    Names, RecordingDataName,
    ::testing::Values(DataNameCase{"Flac", "song.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "song.bin"},
                      DataNameCase{"Mp3", "take.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "take.bin"},
                      DataNameCase{"Wave16", "kick.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "kick.bin"},
                      DataNameCase{"NoExtension", "drone", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "drone"}),
    [](const auto& info) { return std::string(info.param.Name); });

// With "Keep sample's speed" a recording plays at its own rate where the
// width's player can, else at the nearest rate it can.
struct KeepRateCase {
  const char* Name;
  int Rate;
  const char* Bits;
  std::vector<std::string> Lines;  // the warnings, then the "Prepared: " line
  int Speed;
};

class RecordingKeepsItsRate : public ::testing::TestWithParam<KeepRateCase> {};

TEST_P(RecordingKeepsItsRate, WhereTheWidthPlaysIt) {
  TempDir folder;
  const std::string input = Recording(folder, "tune.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, GetParam().Rate, 1);
  // Without "-k data" the result is a program, tune.prg, whose player code holds the speed that is
  // checked below.
  const CliRun run = RunCliCaptured({"--ini", Definitions, "-c", "5", "-b", GetParam().Bits, "-r", "-d",
                                     folder / "", input});
  EXPECT_EQ(run.Code, 0) << run.Err;
  for (const std::string& line : GetParam().Lines) {
    // The line breaks on both sides make this match a whole line, not a part of a longer one.
    EXPECT_NE(run.Out.find("\n" + line + "\n"), std::string::npos) << run.Out;
  }
  // No warning but the one given.
  const bool warned = GetParam().Lines.size() > 1;
  // The first warning in the log has to begin where the expected one does; with none expected,
  // both sides are npos.
  EXPECT_EQ(run.Out.find("Warning: "), warned ? run.Out.find(GetParam().Lines[0]) : std::string::npos) << run.Out;
  const std::string program = ReadFileBytes(folder / "tune.prg");
  // Stops the test before byte 20 is read from a file too short to have it. That offset counts the
  // two bytes of load address at the front of a PRG file, so it is the 19th byte in memory: $1013,
  // the operand behind the LDA opcode, when loading starts at $1001.
  ASSERT_GT(program.size(), 20u);
  EXPECT_EQ(static_cast<uint8_t>(program[20]), GetParam().Speed);  // LDA #speed at $1012
}

// Speed times rate comes to about 886,700 in these rows. So 8,000 Hz needs 110.8, rounded to 111
// or $6F; 44,100 Hz needs about 20, below the $2B the 8-bit loop can keep up with; and 2,000 Hz
// needs about 443, above the 255 a byte holds.
INSTANTIATE_TEST_SUITE_P(
    Rates, RecordingKeepsItsRate,
    ::testing::Values(
        KeepRateCase{"OwnRate", 8000, "8",
                     {"Prepared: Wave, 16-bit, 8,000 Hz, 1 channel, to 7,988 Hz mono, raised 5.9 dB, 0.00 % of samples "
                      "clipped."}, 0x6F},
        KeepRateCase{"TooFastForTheLoop", 44100, "8",
                     {"Warning: the recording's rate of 44,100 Hz needs speed 20, faster than the 8-bit player's "
                      "loop can always go; it is prepared for speed $2B (20,621 Hz), the fastest that plays on time.",
                      "Prepared: Wave, 16-bit, 44,100 Hz, 1 channel, to 20,621 Hz mono, raised 5.9 dB, 1.15 % of "
                      "samples clipped."},
                     0x2B},
        KeepRateCase{"TooSlowForTheByte", 2000, "8",
                     {"Warning: the recording's rate of 2,000 Hz needs speed 443, slower than the timer's byte "
                      "holds; it is prepared for speed $FF (3,477 Hz), the slowest there is.",
                      "Prepared: Wave, 16-bit, 2,000 Hz, 1 channel, to 3,477 Hz mono, raised 6.4 dB, 19.38 % of "
                      "samples clipped."},
                     0xFF}),
    [](const auto& info) { return std::string(info.param.Name); });

struct LevelCase {
  const char* Name;
  std::vector<std::string> Options;
  const char* Level;  // the end of the "Prepared: " line
};

class RecordingLevel : public ::testing::TestWithParam<LevelCase> {};

// The level text is matched up to the line's end, so "raised 5.9 dB." also proves that no clipping
// share follows it.
TEST_P(RecordingLevel, FollowsTheLevelOptions) {
  TempDir folder;
  const std::string input = Recording(folder, "tune.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050);
  std::vector<std::string> arguments = {"--ini", Definitions, "-d", folder / ""};
  arguments.insert(arguments.end(), GetParam().Options.begin(), GetParam().Options.end());
  arguments.push_back(input);
  const CliRun run = RunCliCaptured(arguments);
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_NE(run.Out.find("\nPrepared: AIFF, 16-bit, 22,050 Hz, 2 channels, to 6,928 Hz mono, " +
                         std::string(GetParam().Level) + "\n"),
            std::string::npos)
      << run.Out;
}

INSTANTIATE_TEST_SUITE_P(
    Options, RecordingLevel,
    ::testing::Values(LevelCase{"Measured", {}, "raised 6.6 dB, 23.12 % of samples clipped."},
                      LevelCase{"NormalisedAsAsked", {"--normalize"}, "raised 5.9 dB."},
                      LevelCase{"OwnLevel", {"--no-normalize"}, "level kept."},
                      LevelCase{"Raised", {"--gain", "3"}, "raised 3.0 dB."},
                      LevelCase{"Lowered", {"--gain=-6.25"}, "lowered 6.2 dB."}),
    [](const auto& info) { return std::string(info.param.Name); });

// The parameterised cases run under the name Options/RecordingLevel, so this plain test can use
// RecordingLevel without mixing two fixtures in one suite.
TEST(RecordingLevel, NormalisingAndAGainOfItsOwnExcludeEachOther) {
  TempDir folder;
  const std::string input = Recording(folder, "tune.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050);
  // The first list spells out its type so that the loop can deduce the element type; the second
  // converts to it.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--normalize", "--gain", "3"}, {"--normalize", "--no-normalize"}}) {
    std::vector<std::string> arguments = {"--ini", Definitions, "-d", folder / ""};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(input);
    EXPECT_EQ(RunCliCaptured(arguments).Code, 2) << options.back();
  }
  // Checked after both runs, so neither refused command may have left a program behind.
  EXPECT_FALSE(testsupport::PathExists(folder / "tune.prg"));
}

}  // namespace
}  // namespace brasslark

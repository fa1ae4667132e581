/*
 * Takes generated recordings through the command line, inside the test process, until they are a
 * player program. The parameterized test writes half a second of a tone, prepares it as a wave
 * file, converts that with its rate kept, and checks the program's length, speed and end marker.
 * Each command reads what the one before it wrote, so a failed step ends the test. A separate test
 * covers an input file that has the same name as a command.
 */
#include "main/cli/Cli.h"

#include <gtest/gtest.h>

#include <sndfile.h>
#include <sstream>
#include <string>
#include <vector>

#include "main/player/PlayerImage.h"
#include "main/player/ReplaySpeed.h"
#include "support/AudioFiles.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

using testsupport::RecordingShape;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

// Drops the normal output and replaces err on each call, so a failure message shows only the
// latest command's errors.
int RunQuietly(const std::vector<std::string>& arguments, std::string& err) {
  std::ostringstream out;
  std::ostringstream errors;
  const int code = RunCli(arguments, out, errors);
  err = errors.str();
  return code;
}

struct RecordingCase {
  const char* Name;
  int Format;
  int Channels;
  int Rate;
  bool ListChunk;
};

class RecordingToProgram : public ::testing::TestWithParam<RecordingCase> {};

// What the converter refuses or misreads on its own reaches a program in two
// commands: prepare, then convert keeping the sample's speed.
TEST_P(RecordingToProgram, InTwoCommands) {
  const RecordingCase& recording = GetParam();
  TempDir folder;
  RecordingShape shape;
  shape.Format = recording.Format;
  shape.Channels = recording.Channels;
  shape.Rate = recording.Rate;
  shape.Frames = recording.Rate / 2;
  shape.ListChunk = recording.ListChunk;
  // Every format gets the same .in ending, so the name gives no hint of what the file holds.
  const std::string input = folder / (std::string(recording.Name) + ".in");
  ASSERT_TRUE(testsupport::WriteAudioFile(input, shape, testsupport::Sine(523.25, recording.Rate, 0.7)));

  std::string err;
  ASSERT_EQ(RunQuietly({"prepare", input, "-o", folder / "tune.wav"}, err), 0) << err;
  ASSERT_EQ(RunQuietly({"--keep-rate", "-q", "-c", "1", "-d", folder / "", folder / "tune.wav"}, err), 0) << err;

  const std::string program = ReadFileBytes(folder / "tune.prg");
  const uint16_t data = PlayerLayoutFor(StorageWidth::Bits4, 13).Data;
  // The file starts with the two-byte load address, so the byte for LoadAddress itself sits at
  // offset 2.
  const std::size_t dataOffset = data - (LoadAddress - 2);
  // Half a second at 6,928 Hz: 3,464 values, two to a byte, then the end marker.
  ASSERT_EQ(program.size(), dataOffset + 3464 / 2 + 1);
  EXPECT_EQ(static_cast<uint8_t>(program[20]), 0x80);  // LDA #speed
  EXPECT_EQ(program.back(), program[14]);              // the end marker
  // The tone is there: the packed values are not all one.
  EXPECT_NE(program.find_first_not_of(program[dataOffset], dataOffset), std::string::npos);

  ASSERT_EQ(RunQuietly({"preview", "-q", folder / "tune.prg", "-o", folder / "heard.wav"}, err), 0) << err;
}

// Rates and channel counts differ, yet each row must end at the same 3,464 values, since prepare
// brings them all to one rate.
INSTANTIATE_TEST_SUITE_P(
    Recordings, RecordingToProgram,
    ::testing::Values(RecordingCase{"StereoWave16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, false},
                      RecordingCase{"Flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 48000, false},
                      RecordingCase{"WaveWithListChunk", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// The bare word prepare selects the command; with a folder in front, it is an ordinary input path.
TEST(RecordingToProgram, AFileNamedPrepareIsConvertedThroughItsPath) {
  TempDir folder;
  testsupport::WriteFileBytes(folder / "prepare", testsupport::RampSamples(512));
  std::string err;
  // No slash after "out-", so it becomes the start of the file's name: "out-" and "prepare" give
  // out-prepare.
  EXPECT_EQ(RunQuietly({"-q", "-d", folder / "out-", folder / "prepare"}, err), 0) << err;
  EXPECT_EQ(testsupport::FolderEntries(folder.Path()),
            (std::vector<std::string>{"out-prepare", "prepare"}));
}

}  // namespace
}  // namespace brasslark

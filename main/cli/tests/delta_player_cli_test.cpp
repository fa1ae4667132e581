// The delta player from the command line: what it holds, what it refuses,
// and, run at the CPU, that the program it writes plays what the preview
// says, pass after pass.
#include "main/cli/Cli.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sndfile.h>
#include <string>
#include <vector>

#include "main/audio/AudioDecoder.h"
#include "main/core/LogSink.h"
#include "main/player/PlayerImage.h"
#include "main/player/ReplaySpeed.h"
#include "main/preview/Preview.h"
#include "main/preview/PreviewFigures.h"
#include "support/AudioFiles.h"
#include "support/CliRun.h"
#include "support/SampleFiles.h"
#include "support/TedCpu.h"

namespace brasslark {
namespace {

using testsupport::CliRun;
using testsupport::RecordingShape;
using testsupport::RunCliCaptured;
using testsupport::TempDir;

// Every run in these tests passes this file with --ini, so the expected texts and the converted
// bytes do not depend on which definitions the program would find by itself.
const std::string Definitions = std::string(BRASSLARK_SOURCE_DIR) + "/convert.ini";
constexpr double Pi = std::numbers::pi;

// A tune of two notes a second with vibrato and overtones, seconds long.
std::string WriteTune(const TempDir& folder, const std::string& name, double seconds) {
  RecordingShape shape;
  shape.Format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  shape.Channels = 1;
  shape.Rate = 44100;
  // The product is truncated to whole frames: 0.5 seconds gives 22,050.
  shape.Frames = static_cast<int64_t>(seconds * shape.Rate);
  const std::string path = folder / (name + ".wav");
  // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function with a
  // result. After a failed write the path is still returned and the caller goes on.
  EXPECT_TRUE(testsupport::WriteAudioFile(path, shape, [](int64_t frame, int) {
    const double t = static_cast<double>(frame) / 44100.0;
    // The pitch changes every half second: 220 Hz from 0 to 0.5, 293.7 Hz from 0.5 to 1, then 220
    // Hz again.
    const double f = std::fmod(t, 1.0) < 0.5 ? 220.0 : 293.7;
    // The sine term swings the momentary frequency by 2 percent, 5.5 times a second. Its amplitude
    // is divided by 5.5 because differentiating the phase multiplies by that again: 220 Hz moves
    // between 215.6 and 224.4 Hz.
    const double phase = 2 * Pi * f * t + 0.02 * f / 5.5 * std::sin(2 * Pi * 5.5 * t);
    // The decay starts anew with each half-second note and falls to about 0.37 by its end.
    const double decay = std::exp(-2.0 * std::fmod(t, 0.5));
    // The three partials add up to at most 1.8, so the signal stays within 0.72 of full scale and
    // cannot clip.
    return 0.4 * decay * (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase));
  }));
  return path;
}

// Copying through the iterators turns each char into an unsigned byte, so a char of -1 becomes
// 255.
std::vector<uint8_t> FileBytes(const std::string& path) {
  const std::string bytes = testsupport::ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

// Only text closed by a newline counts as a line: "a\nb" yields just "a", and empty text yields
// nothing.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// The whole line must match, so an expected text with anything before or after it on its line is
// not found.
bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : Lines(text)) {
    if (l == line) return true;
  }
  return false;
}

// What one machine is expected to do. Limit is the address just past the program's last byte, and
// Room and Cut are complete output lines.
struct FullSize {
  const char* Machine;
  testsupport::TedMachineKind Kind;
  uint32_t Limit;
  std::string Room;
  std::string Cut;
};

class FullSizeDeltaFromTheCommandLine : public ::testing::TestWithParam<FullSize> {};

// The expected sound values are worked out from the written program itself, not from the tune, so
// this holds the player's machine code against the reading of the same bytes that the preview is
// built on.
TEST_P(FullSizeDeltaFromTheCommandLine, HoldsWhatTheRoomLineSaysEndsBelowTheLimitAndRestartsAtTheCpu) {
  const FullSize machine = GetParam();
  TempDir folder;
  const std::string input = WriteTune(folder, "tune", 40.0);
  const CliRun run = RunCliCaptured(
      {"--ini", Definitions, "--player", "delta", "--machine", machine.Machine, "-d", folder.Path(), input});
  // Fatal, since everything below needs the program file that this run writes.
  ASSERT_EQ(run.Code, 0) << run.Err;
  EXPECT_TRUE(HasLine(run.Out, machine.Room)) << run.Out;
  EXPECT_TRUE(HasLine(run.Out, machine.Cut)) << run.Out;
  EXPECT_FALSE(run.Out.find("EOF byte") != std::string::npos) << "the delta player has no end marker";

  // The file opens with its two-byte load address, which takes no room in memory, hence the 2
  // subtracted below.
  const std::vector<uint8_t> program = FileBytes(folder / "tune.prg");
  // Loaded at $1001, the data reaches right up to the limit.
  EXPECT_EQ(LoadAddress + program.size() - 2, machine.Limit);
  DiscardingLogSink sink;
  const PlayerRun pass = ProgramPlayerRun(program, "tune.prg", sink);
  testsupport::TedCpu cpu(machine.Kind);
  cpu.LoadProgram(program, EntryAddress);
  // Two whole passes and 500 writes of a third, so the restart is crossed twice.
  const std::size_t writes = pass.Values.size() * 2 + 500;
  cpu.Run(writes, static_cast<int64_t>(writes) * 300);
  // Fatal, because the loop below indexes this many writes.
  ASSERT_EQ(cpu.SoundWrites().size(), writes);
  std::size_t wrong = 0;
  // The modulo wraps the expected values at each restart: the first write of the second pass is
  // held against value 0 again. Mismatches are counted, so a broken player gives one failure
  // instead of one for every write.
  for (std::size_t i = 0; i < writes; ++i) {
    wrong += cpu.SoundWrites()[i].Value != pass.Values[i % pass.Values.size()].SoundControl;
  }
  EXPECT_EQ(wrong, 0u);
}

// The tune's 40 seconds at 6,928 Hz make 277,120 samples, more than either machine holds, so both
// runs must cut: 240,432 / 6,928 is 34.70 seconds and 46,896 / 6,928 is 6.77.
INSTANTIATE_TEST_SUITE_P(
    Machines, FullSizeDeltaFromTheCommandLine,
    ::testing::Values(
        FullSize{"plus4", testsupport::TedMachineKind::Plus4, Plus4ProgramLimit,
                 "Room: a Plus/4 program with the delta player holds 240,432 samples, 34.70 seconds at speed $80 "
                 "(6,928 Hz).",
                 "Warning: a Plus/4 program with the delta player holds 34.70 of the sample's 40.00 seconds "
                 "(240,432 of 277,120 samples) at speed $80 (6,928 Hz); the rest is cut. More fits at a slower "
                 "speed."},
        FullSize{"c16", testsupport::TedMachineKind::C16, C16ProgramLimit,
                 "Room: a C16 program with the delta player holds 46,896 samples, 6.77 seconds at speed $80 "
                 "(6,928 Hz).",
                 "Warning: a C16 program with the delta player holds 6.77 of the sample's 40.00 seconds (46,896 of "
                 "277,120 samples) at speed $80 (6,928 Hz); the rest is cut. More fits at a slower speed or on the "
                 "Plus/4."}));

TEST(DeltaPlayerUsageTest, TravelsOnlyInAProgramAndTakesNoWidth) {
  TempDir folder;
  const std::string input = WriteTune(folder, "tune", 0.5);
  // The first pair spells out its type because the list's element type is deduced from it; the
  // bare braces after it have none of their own.
  for (const auto& [extra, message] :
       {std::pair<std::vector<std::string>, std::string>{{"-k", "data"}, "the delta player travels only in a program"},
        {{"-k", "asm"}, "the delta player travels only in a program"},
        {{"-b", "4"}, "widths do not apply to the delta player"}}) {
    std::vector<std::string> arguments = {"--ini", Definitions, "--player", "delta", "-d", folder.Path()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(input);
    const CliRun run = RunCliCaptured(arguments);
    EXPECT_EQ(run.Code, 2) << extra[0];
    EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
    // A refused command line leaves stdout empty; the reason goes to stderr.
    EXPECT_EQ(run.Out, "");
  }
}

// Under the sanitizers, whose instrumented encoder runs some twenty times
// slower, a tune short enough that its tables cost a fraction of a long one's:
// neither the line nor what the sanitizers look for needs the length.
#ifdef BRASSLARK_SANITIZED_BUILD
constexpr double ConversionTuneSeconds = 0.25;
#else
constexpr double ConversionTuneSeconds = 2.0;
#endif

// The two runs differ only in the prefix given to -d, which ends in no slash and so becomes the
// start of the file name, as in "a-tune.prg". Both programs thus stand side by side for
// comparison.
TEST(DeltaPlayerConversionTest, TellsWhichValuesItCannotPlayAndMakesTheSameBytesEachTime) {
  TempDir folder;
  const std::string input = WriteTune(folder, "tune", ConversionTuneSeconds);
  const CliRun first = RunCliCaptured({"--ini", Definitions, "-c", "5", "--player", "delta", "-d", folder / "a-", input});
  ASSERT_EQ(first.Code, 0) << first.Err;
  EXPECT_TRUE(HasLine(first.Out,
                      "Warning: the delta player sets no voice frequencies, so 8 of conversion \"8 bits, 21 levels "
                      "(D/A and locked voices, half steps)\"'s 21 values (no D/A bytes) have no level there; it "
                      "plays the other 13 levels."))
      << first.Out;
  const CliRun second =
      RunCliCaptured({"--ini", Definitions, "-c", "5", "--player", "delta", "-d", folder / "b-", input});
  ASSERT_EQ(second.Code, 0);
  EXPECT_EQ(FileBytes(folder / "a-tune.prg"), FileBytes(folder / "b-tune.prg"));
}

TEST(DeltaPlayerQualityTest, PlaysAtLeastAsWellAsFourBitsAtThePeak) {
  TempDir folder;
  const std::string input = WriteTune(folder, "tune", 4.0);
  const DecodedAudio source = DecodeAudio(input);
  // Converts the tune with the given options, renders the program read back from disk, and
  // measures that against the decoded source. Both rates come from the speed byte and player code
  // found in the program, so each player is measured at the rate it really uses. The prefix keeps
  // the two programs apart.
  const auto figures = [&](const std::vector<std::string>& options, const std::string& prefix) {
    std::vector<std::string> arguments = {"--ini", Definitions, "-q", "-d", folder / prefix};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(input);
    EXPECT_EQ(RunCliCaptured(arguments).Code, 0);
    DiscardingLogSink sink;
    const std::vector<uint8_t> program = FileBytes(folder / (prefix + "tune.prg"));
    const PlayerRun run = ProgramPlayerRun(program, prefix, sink);
    const RenderedPreview preview = RenderPlayerRun(run, 1, prefix, sink);
    return MeasurePreview(source.Mono, source.Rate, preview.Samples, PlayedRate(run.SpeedByte, run.Code()),
                          TrueValueRate(run.SpeedByte, run.Code()));
  };
  // No -b is given, so this side has the width the program chooses by itself; --normalize is
  // passed here and not for the delta player.
  const PreviewFigures fourBits = figures({"--normalize"}, "four-");
  const PreviewFigures delta = figures({"--player", "delta"}, "delta-");
  // Each figure is compared separately, so a gain in one band cannot make up for a loss in
  // another; a tie passes.
  EXPECT_GE(delta.Band3k, fourBits.Band3k);
  EXPECT_GE(delta.Band5k, fourBits.Band5k);
  EXPECT_GE(delta.AWeighted, fourBits.AWeighted);
}

}  // namespace
}  // namespace brasslark

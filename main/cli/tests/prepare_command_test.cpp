/*
 * Runs the "prepare" command through RunCliCaptured, each test in a temporary folder of its own,
 * and judges it by the exit code, the captured text and the bytes it leaves on disk.
 * StereoRecording writes the usual input and RecognizedFile reads a result back with the
 * converter's own recognition, so the two commands are held to the same idea of a readable file.
 * The successes check rate, header, dither, gain and cuts. The failures tell a request that cannot
 * be met, exit code 1, from a wrong command line, exit code 2.
 */
#include "main/cli/Cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sndfile.h>
#include <sstream>
#include <string>
#include <vector>

#include "main/converter/InputFormat.h"
#include "main/player/ReplaySpeed.h"
#include "support/AudioFiles.h"
#include "support/CliRun.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

using testsupport::RecordingShape;
using testsupport::PathExists;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

using testsupport::CliRun;
using testsupport::RunCliCaptured;

// A 16-bit stereo recording at 44.1 kHz: a 440 Hz sine at half scale.
std::string StereoRecording(const TempDir& folder, double seconds = 1.0,
                            const std::string& name = "stereo.wav") {
  // Rate stays at the shape's default; the 44100 in the frame count and in the sine has to match
  // it, or length and pitch would both be off.
  RecordingShape shape;
  shape.Format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  shape.Channels = 2;
  shape.Frames = static_cast<int64_t>(44100 * seconds);
  const std::string path = folder / name;
  EXPECT_TRUE(testsupport::WriteAudioFile(path, shape, testsupport::Sine(440, 44100, 0.5)));
  return path;
}

Recognition RecognizedFile(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  const std::vector<uint8_t> data(bytes.begin(), bytes.end());
  // Recognition sees only the head of the file and gets the full size as a separate number. The
  // minimum keeps first() within the data when the file is shorter than the head.
  return RecognizeInput(std::span<const uint8_t>(data).first(std::min<std::size_t>(data.size(), RecognitionHeaderSize)),
                        static_cast<int64_t>(data.size()));
}

// Speed is the byte expected in the end, whichever option asks for it.
struct RateCase {
  const char* Name;
  std::vector<std::string> Options;
  int32_t Speed;
};

class PreparedRate : public ::testing::TestWithParam<RateCase> {};

// The written file is the canonical one the converter reads, at the player's
// true rate, and converting it with the sample's speed gives the same speed
// byte back.
TEST_P(PreparedRate, ConvertsBackToTheSameSpeedByte) {
  TempDir folder;
  const std::string input = StereoRecording(folder, 0.3);
  std::vector<std::string> arguments = {"prepare", input, "-o", folder / "prepared.wav"};
  arguments.insert(arguments.end(), GetParam().Options.begin(), GetParam().Options.end());
  const CliRun prepared = RunCliCaptured(arguments);
  ASSERT_EQ(prepared.Code, 0) << prepared.Err;

  // Checked against the rate of the speed byte rather than the rate asked for: speeds are whole
  // numbers, so --rate 8000 can only be met by the nearest one.
  const Recognition wave = RecognizedFile(folder / "prepared.wav");
  EXPECT_EQ(wave.Format, InputFormat::Wave);
  EXPECT_FALSE(wave.Refused);
  EXPECT_EQ(wave.WaveRate, RateForSpeed(GetParam().Speed));
  EXPECT_EQ(wave.DataStart, 44);
  // 0.3 s at 6,928 Hz is 2,078.4 samples, which no whole count can hit, hence the tolerance of
  // one.
  EXPECT_NEAR(static_cast<double>(wave.DataLength), 0.3 * wave.WaveRate, 1.0);

  // No speed is passed here, and the command is the same for each case, so the speed byte has to
  // come from the prepared file.
  const CliRun converted = RunCliCaptured({"-r", "-c", "1", "-d", folder / "", folder / "prepared.wav"});
  ASSERT_EQ(converted.Code, 0) << converted.Err;
  EXPECT_EQ(converted.Out.find("Warning: "), std::string::npos) << converted.Out;
  const std::string program = ReadFileBytes(folder / "prepared.prg");
  // Must stop the test when it fails, since the next line reads byte 20. A .prg file opens with a
  // two-byte load address, so offset 20 is 18 ($12) bytes into the program.
  ASSERT_GT(program.size(), 20u);
  EXPECT_EQ(static_cast<uint8_t>(program[20]), GetParam().Speed);  // LDA #speed at $1012
}

// Rate and speed byte are inversely proportional: $80 (128) plays 6,928 Hz, so 8,000 Hz needs 128
// * 6,928 / 8,000 = 110.8, rounded to 111.
INSTANTIATE_TEST_SUITE_P(Speeds, PreparedRate,
                         ::testing::Values(RateCase{"DefaultSpeed", {}, 0x80}, RateCase{"HexSpeed", {"-s", "$50"}, 0x50},
                                           RateCase{"LongSpeedOption", {"--speed", "255"}, 0xFF},
                                           RateCase{"DecimalSpeed", {"-s", "40"}, 40},
                                           RateCase{"Rate", {"--rate", "8000"}, 111}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Prepare, WritesTheCanonicalHeaderAndDitheredBytes) {
  TempDir folder;
  RecordingShape shape;
  shape.Format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  // Already at the rate of the default speed, so the constant level needs no resampling. The odd
  // frame count is what forces a pad byte.
  shape.Rate = RateForSpeed(0x80);
  shape.Frames = 1001;
  // A constant quarter scale: 128 + 32 = 160 without dither, and on average
  // with it.
  ASSERT_TRUE(testsupport::WriteAudioFile(folder / "level.wav", shape, [](int64_t, int) { return 0.25; }));

  // At its own level: a recording is otherwise brought to full scale.
  ASSERT_EQ(RunCliCaptured({"prepare", folder / "level.wav", "--no-normalize", "--dither", "none", "-o",
                            folder / "plain.wav"}).Code,
            0);
  const std::string plain = ReadFileBytes(folder / "plain.wav");
  std::string header = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's head make 36, then the padded data.
  testsupport::AppendLe32(header, 36 + 1002);  // 1,001 samples and a pad byte
  header += "WAVEfmt ";
  testsupport::AppendLe32(header, 16);
  testsupport::AppendLe16(header, 1);      // PCM
  testsupport::AppendLe16(header, 1);      // mono
  testsupport::AppendLe32(header, 6928);   // rate
  testsupport::AppendLe32(header, 6928);   // bytes per second
  testsupport::AppendLe16(header, 1);      // block align
  testsupport::AppendLe16(header, 8);      // bits per sample
  header += "data";
  // The data size leaves the pad byte out, unlike the RIFF size above.
  testsupport::AppendLe32(header, 1001);
  ASSERT_EQ(plain.size(), 44u + 1002u);
  EXPECT_EQ(plain.substr(0, 44), header);
  EXPECT_EQ(plain.substr(44, 1001), std::string(1001, static_cast<char>(160)));

  ASSERT_EQ(RunCliCaptured({"prepare", folder / "level.wav", "--no-normalize", "-o", folder / "dithered.wav"}).Code, 0);
  const std::string dithered = ReadFileBytes(folder / "dithered.wav");
  // Dither can't be compared byte for byte, so its properties are: at most one step from 160,
  // centred on it, and present at all. Independent bytes this close have a mean that strays by
  // about 0.03 at the most (1 / sqrt(1001)), well inside the 0.1 allowed.
  double sum = 0.0;
  int changed = 0;
  for (std::size_t i = 44; i < 44 + 1001; ++i) {
    // Where char is signed, 160 would read as -96.
    const auto byte = static_cast<uint8_t>(dithered[i]);
    EXPECT_GE(byte, 159);
    EXPECT_LE(byte, 161);
    sum += byte;
    changed += byte != 160;
  }
  EXPECT_NEAR(sum / 1001, 160.0, 0.1);
  EXPECT_GT(changed, 0);
}

TEST(Prepare, NormalizesCutsAndFits) {
  TempDir folder;
  const std::string input = StereoRecording(folder, 20.0);

  // The excess is 17,216 samples, or 2.48499 s, which is why the message says 2.48 and not 2.49.
  const CliRun fitted = RunCliCaptured({"prepare", input, "--normalize", "--fit", "-o", folder / "fit.wav"});
  ASSERT_EQ(fitted.Code, 0) << fitted.Err;
  // 20 s at 6,928 Hz is 138,560 samples; 121,344 fit: 2.485 s are cut.
  EXPECT_NE(fitted.Out.find("\nCut 2.48 seconds to fit the converter's limit of 121,344 samples.\n"),
            std::string::npos) << fitted.Out;
  // From half to full scale would be +6.02 dB; the gain stays slightly below that to leave room
  // for the dither.
  EXPECT_NE(fitted.Out.find("\nGain: +5.8"), std::string::npos) << fitted.Out;
  const std::string fit = ReadFileBytes(folder / "fit.wav");
  EXPECT_EQ(RecognizedFile(folder / "fit.wav").DataLength, MaxDataLength);
  // Compared as unsigned, or bytes from 128 up would sort below the rest where char is signed. The
  // limit is an even count, so no pad byte follows the samples to pass for a low peak.
  const auto [low, high] = std::minmax_element(fit.begin() + 44, fit.end(),
                                               [](char a, char b) { return static_cast<uint8_t>(a) < static_cast<uint8_t>(b); });
  EXPECT_GE(static_cast<uint8_t>(*high), 253);
  EXPECT_LE(static_cast<uint8_t>(*low), 3);

  const CliRun cut = RunCliCaptured({"prepare", input, "--start", "1.5", "--length", "2", "-o", folder / "cut.wav"});
  ASSERT_EQ(cut.Code, 0) << cut.Err;
  EXPECT_NEAR(static_cast<double>(RecognizedFile(folder / "cut.wav").DataLength), 2 * 6928, 1.0);

  // --fit decodes only what it keeps, and keeps the same sound.
  ASSERT_EQ(RunCliCaptured({"prepare", input, "--fit", "-o", folder / "plain-fit.wav"}).Code, 0);
  const CliRun whole = RunCliCaptured({"prepare", input, "-o", folder / "whole.wav"});
  // Both runs are dithered and raised to full scale, so equal bytes also mean that the dither
  // repeats from run to run and that the gain comes out the same for the part as for the whole.
  // The last 344 samples before the limit are not compared.
  EXPECT_EQ(ReadFileBytes(folder / "plain-fit.wav").substr(44, 121000),
            ReadFileBytes(folder / "whole.wav").substr(44, 121000));
  EXPECT_NE(whole.Out.find("\nWarning: the converter keeps only the first 121,344 samples (17.52 "
                           "seconds); --fit cuts the other 2.48 seconds here.\n"),
            std::string::npos) << whole.Out;
}

struct BadCase {
  const char* Name;
  // Arguments after "prepare"; IN stands for the good input, OUT for the output.
  std::vector<std::string> Arguments;
  // The start of the one error line; IN and OUT as above.
  std::string Error;
};

class PrepareRefuses : public ::testing::TestWithParam<BadCase> {};

// Puts the real paths in place of the markers. Matching is by plain, case-sensitive text, so
// "input" is left alone but a capital "IN" inside any word would be replaced. "DIR/" takes its
// slash along, so the folder's path has to end in one.
std::string Expand(std::string text, const std::string& input, const std::string& output,
                   const TempDir& folder) {
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"OUT", output},
                                    {"IN", input}, {"DIR/", folder.Path()}}) {
    // Goes on behind the inserted path; otherwise a path that itself contains the marker would be
    // expanded without end.
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
      text.replace(at, name.size(), value);
    }
  }
  return text;
}

TEST_P(PrepareRefuses, WithOneLineExitOneAndNothingWritten) {
  TempDir folder;
  const std::string input = StereoRecording(folder, 1.0, "tone.wav");
  testsupport::WriteFileBytes(folder / "notes.txt", "no sound here\n");
  const bool linked = testsupport::MakeSymbolicLink(folder / "tone.wav", folder / "link.wav");
  // Only the case that names the link is skipped where links can't be made; the others run without
  // it.
  const bool needsLink = std::any_of(GetParam().Arguments.begin(), GetParam().Arguments.end(),
                                     [](const std::string& argument) { return argument.find("link.wav") != std::string::npos; });
  if (needsLink && !linked) GTEST_SKIP() << "this system does not let the user make symbolic links";
  const std::string output = folder / "out.wav";
  // An existing output stays as it was.
  testsupport::WriteFileBytes(output, "old contents");

  std::vector<std::string> arguments = {"prepare"};
  for (const std::string& argument : GetParam().Arguments) {
    arguments.push_back(Expand(argument, input, output, folder));
  }
  const CliRun run = RunCliCaptured(arguments);
  EXPECT_EQ(run.Code, 1);
  const std::string expected = Expand(GetParam().Error, input, output, folder);
  // rfind from position 0 matches only at the very start, so an Error may stop before wording that
  // varies.
  EXPECT_EQ(run.Err.rfind(expected, 0), 0u) << run.Err;
  EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
  EXPECT_EQ(ReadFileBytes(output), "old contents");
  EXPECT_EQ(ReadFileBytes(input).substr(0, 4), "RIFF");
  // The full listing also catches a temporary file left behind. It is compared in name order, so
  // the link goes to the front.
  std::vector<std::string> entries{"notes.txt", "out.wav", "tone.wav"};
  if (linked) entries.insert(entries.begin(), "link.wav");
  EXPECT_EQ(testsupport::FolderEntries(folder.Path()), entries);
}

// Speed $10 is 16, below the lowest playable 29; a higher speed byte means a lower rate, so 3,477
// Hz belongs to 255 and 30,577 Hz to 29. The empty cut starts at 5 s in a recording of 1 s.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PrepareRefuses,
    ::testing::Values(
        BadCase{"Missing", {"DIR/none.flac", "-o", "OUT"}, "File not found: DIR/none.flac"},
        BadCase{"NoSound", {"DIR/notes.txt", "-o", "OUT"}, "Cannot read DIR/notes.txt: "},
        BadCase{"OutputIsInput", {"IN", "-o", "IN"}, "Cannot write IN: it is the input file IN; name another output."},
        BadCase{"OutputLinksToInput", {"IN", "-o", "DIR/link.wav"},
                "Cannot write DIR/link.wav: it is the input file IN; name another output."},
        BadCase{"SpeedTooFast", {"IN", "-s", "$10", "-o", "OUT"}, "Speed \"$10\" cannot be played: the player plays speeds $1D to $FF"},
        BadCase{"SpeedBeyondByte", {"IN", "-s", "300", "-o", "OUT"}, "Speed \"300\" cannot be played: "},
        BadCase{"RateTooHigh", {"IN", "--rate", "44100", "-o", "OUT"},
                "A rate of 44,100 Hz cannot be played: the player plays speeds $1D to $FF (29 to 255), that is 3,477 to 30,577 Hz."},
        BadCase{"RateTooLow", {"IN", "--rate", "3000", "-o", "OUT"}, "A rate of 3,000 Hz cannot be played: "},
        BadCase{"EmptyCut", {"IN", "--start", "5", "-o", "OUT"},
                "The cut from 5.00 seconds on holds no sound of IN (1.00 seconds long)."}),
    [](const auto& info) { return std::string(info.param.Name); });

// In turn: no output named, two rival gains, an unknown dither, a length of zero, and speed and
// rate together. The input is good in each, so the exit code can only come from the options.
TEST(Prepare, BadUsageExitsTwo) {
  TempDir folder;
  const std::string input = StereoRecording(folder, 0.1);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"prepare", input},
        {"prepare", input, "-o", folder / "a.wav", "--normalize", "--gain", "3"},
        {"prepare", input, "-o", folder / "a.wav", "--dither", "square"},
        {"prepare", input, "-o", folder / "a.wav", "--length", "0"},
        {"prepare", input, "-o", folder / "a.wav", "-s", "$80", "--rate", "8000"}}) {
    EXPECT_EQ(RunCliCaptured(arguments).Code, 2) << arguments.back();
  }
  EXPECT_FALSE(PathExists(folder / "a.wav"));
}

}  // namespace
}  // namespace brasslark

// brasslark-cli preview IN --play as users meet it: the real program in a
// child process plays through the sound output instead of writing a file,
// and ends when the sound has played, or at once on Ctrl-C. The suite that
// records what plays (PreviewPlaysSound) runs with the tests' sound server
// (tools/test starts it) and is skipped without one.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "stringz/Stringz.h"
#include "support/CliRun.h"
#include "support/PlayerPrograms.h"
#include "support/SampleFiles.h"
#include "support/SoundRecording.h"

extern char** environ;

namespace brasslark {
namespace {

using namespace testsupport;

// The lowest signal-to-noise ratio of a recording against the render.
constexpr double LeastSnrDb = 30.0;

// A program of the given length whose data rises and falls through the nine
// levels of both voices at an uneven pace, so that a recording lines up with
// it in one place only.
std::string LevelsProgram(double seconds) {
  const TConversion evenLevels = Conversion(9, "$B0,$B1,$B2,$B3,$B4,$B5,$B6,$B7,$B8");
  std::vector<uint8_t> data;
  const auto values = static_cast<int>(seconds * 6928);
  for (int n = 0; n + 1 < values; n += 2) {
    const int level = static_cast<int>(4.0 + 3.9 * std::sin(n * n * 1e-7 + n * 0.01));
    data.push_back(static_cast<uint8_t>(level | level << 4));
  }
  return ProgramFile(StorageWidth::Bits4, evenLevels, 0x80, data, 0xFF);
}

// Starts the program with arguments, stdout and stderr into files of the
// folder, and the environment's PULSE_SERVER set to server when given.
pid_t StartCli(const TempDir& folder, std::vector<std::string> arguments, std::optional<std::string> server = {}) {
  arguments.insert(arguments.begin(), BRASSLARK_CLI_PATH);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!server || !std::string(*variable).starts_with("PULSE_SERVER=")) environment.emplace_back(*variable);
  }
  if (server) environment.push_back("PULSE_SERVER=" + *server);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const std::string out = folder / "stdout";
  const std::string err = folder / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = -1;
  const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start the command line program");
  return child;
}

std::vector<int16_t> RenderedSamples(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  std::vector<int16_t> samples;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
    samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8)));
  }
  return samples;
}

TEST(PreviewPlay, NeedsAnOutputFileOrPlay) {
  TempDir folder;
  WriteFileBytes(folder / "song.prg", LevelsProgram(0.1));

  const CliRun neither = RunCliCaptured({"preview", folder / "song.prg"});
  EXPECT_EQ(neither.Code, 2);
  EXPECT_EQ(neither.Err, "-o,--output (or --play, to hear the sound instead) is required\n"
                         "Run with --help for more information.\n");
  const CliRun both = RunCliCaptured({"preview", folder / "song.prg", "--play", "-o", folder / "song.wav"});
  EXPECT_EQ(both.Code, 2);
  EXPECT_FALSE(PathExists(folder / "song.wav"));
}

// Where no sound server answers, there is nothing to play through: the
// command says so and what to do instead, before it renders anything.
TEST(PreviewPlay, WithoutASoundOutputSaysSo) {
  TempDir folder;
  WriteFileBytes(folder / "song.prg", LevelsProgram(0.1));

  const int status =
      WaitForChild(StartCli(folder, {"preview", folder / "song.prg", "--play"}, "unix:/nonexistent/no-sound-server"));

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(ReadFileBytes(folder / "stdout"), "");
  EXPECT_EQ(ReadFileBytes(folder / "stderr"),
            "No sound output was found; playing needs a sound device. Write the sound to a file with -o OUT.wav "
            "instead.\n");
}

// Playing is loaded by the run that plays: the program as it starts needs
// none of Qt and the sound server's client, so every other run starts fast
// and stays small.
TEST(PreviewPlay, OnlyARunThatPlaysLoadsTheSoundOutput) {
  // The dynamic loader lists what the program needs, and runs nothing of it.
  FILE* listing = popen("LD_TRACE_LOADED_OBJECTS=1 '" BRASSLARK_CLI_PATH "'", "r");
  ASSERT_NE(listing, nullptr);
  std::string libraries;
  std::array<char, 4096> chunk{};
  while (const std::size_t got = fread(chunk.data(), 1, chunk.size(), listing)) libraries.append(chunk.data(), got);
  EXPECT_EQ(pclose(listing), 0);
  EXPECT_NE(libraries.find("libsndfile"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libQt6"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libpulse"), std::string::npos) << libraries;
}

class PreviewPlaysSound : public testing::Test {
 protected:
  void SetUp() override {
    const std::optional<std::string> missing = SoundServerMissing();
    if (!missing) return;
    if (SoundServerRequired()) GTEST_FAIL() << "tools/test started a sound server, but " << *missing;
    GTEST_SKIP() << *missing << "; tools/test runs these tests";
  }

  // Writes song.prg, a program of the given length, and returns what the
  // preview command renders of it.
  std::vector<int16_t> WriteSong(double seconds) {
    WriteFileBytes(folder_ / "song.prg", LevelsProgram(seconds));
    EXPECT_EQ(RunCliCaptured({"preview", "-q", folder_ / "song.prg", "-o", folder_ / "song.wav"}).Code, 0);
    return RenderedSamples(folder_ / "song.wav");
  }

  TempDir folder_;
};

TEST_F(PreviewPlaysSound, WhatItWouldWrite) {
  const TempDir& folder = folder_;
  const std::vector<int16_t> reference = WriteSong(2.0);
  MonitorRecording recording(folder / "recording.raw");

  const auto started = std::chrono::steady_clock::now();
  const int status = WaitForChild(StartCli(folder, {"preview", folder / "song.prg", "--play"}));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::vector<int16_t> recorded = recording.Stop();

  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ReadFileBytes(folder / "stderr");
  EXPECT_EQ(ReadFileBytes(folder / "stdout"),
            "Opened file " + (folder / "song.prg") + "\n"
            "Program: 4-bit player, 9 values, speed $80 (6,928 Hz), end marker $FF, 13,856 values to play\n"
            "Playing: " + stringz::ThousandsStr(reference.size()) + " samples, 2.00 seconds at 44,100 Hz\n"
            "Finished.\n");
  const std::size_t from = ComparableFrom(reference);
  const RecordingMatch match = MatchRecording(recorded, reference, from, reference.size());
  std::printf("[ played ] SNR %.1f dB over %zu of %zu samples; the command took %.2f s\n", match.SnrDb,
              match.Compared, reference.size(), seconds);
  EXPECT_EQ(match.Compared, reference.size() - from);
  EXPECT_GE(match.SnrDb, LeastSnrDb);
  // It ends once the sound has played, not long after.
  EXPECT_GE(seconds, 2.0);
  EXPECT_LT(seconds, 4.0);
}

// Ctrl-C ends the program by the signal, as the shell expects, and the sound
// with it.
TEST_F(PreviewPlaysSound, CtrlCStopsIt) {
  const TempDir& folder = folder_;
  const std::vector<int16_t> reference = WriteSong(6.0);
  MonitorRecording recording(folder / "recording.raw");

  const pid_t child = StartCli(folder, {"preview", folder / "song.prg", "--play"});
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ::kill(child, SIGINT);
  const int status = WaitForChild(child);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const std::vector<int16_t> recorded = recording.Stop();

  EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) || (WIFEXITED(status) && WEXITSTATUS(status) == 130))
      << status;
  const std::optional<StoppedSound> stopped = MatchStoppedRecording(recorded, reference);
  ASSERT_TRUE(stopped.has_value());
  std::printf("[ played ] %.2f s until Ctrl-C, SNR %.1f dB\n", static_cast<double>(stopped->Played) / RecordingRate,
              stopped->Match.SnrDb);
  EXPECT_LT(stopped->Played, reference.size() / 2);
  EXPECT_GT(stopped->SilentSamples, static_cast<std::size_t>(RecordingRate / 2)) << "not silent after Ctrl-C";
  EXPECT_GE(stopped->Match.SnrDb, LeastSnrDb);
}

}  // namespace
}  // namespace brasslark

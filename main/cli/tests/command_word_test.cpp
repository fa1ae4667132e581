// The command word among the arguments: where "prepare" and "preview" name
// their commands, and where they are the converter's arguments.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/CliRun.h"
#include "support/PlayerPrograms.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

using testsupport::CliRun;
using testsupport::PathExists;
using testsupport::RunCliCaptured;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

struct WordCase {
  const char* Name;
  std::vector<std::string> Arguments;  // "{dir}" stands for the test's folder, ending in "/"
  int Code;
  const char* Written;   // a file of the test's folder the run writes
  const char* Logged;    // a text on stdout, or nothing
};

void PrintTo(const WordCase& wordCase, std::ostream* out) { *out << wordCase.Name; }

class CommandWordTest : public testing::TestWithParam<WordCase> {};

TEST_P(CommandWordTest, NamesTheCommandOnlyWhereItStands) {
  TempDir folder;
  WriteFileBytes(folder / "convert.ini", "Two levels\r\n128;128\r\n$90,$98\r\n");
  WriteFileBytes(folder / "song.prg", testsupport::ProgramFile(StorageWidth::Bits4,
                                                               testsupport::Conversion(2, "$90,$98"), 0x80,
                                                               {0x10, 0x01, 0x10, 0x01}, 0xFF));
  testsupport::WaveHeader header;
  header.SampleRate = 8000;
  WriteFileBytes(folder / "tone.wav", testsupport::WaveFile(testsupport::SineSamples(4000), header));
  WriteFileBytes(folder / "in.raw", testsupport::RampSamples(300));
  std::filesystem::create_directory(folder / "out");
  std::vector<std::string> arguments;
  for (std::string argument : GetParam().Arguments) {
    if (const auto at = argument.find("{dir}"); at != std::string::npos) argument.replace(at, 5, folder.Path());
    arguments.push_back(argument);
  }
  const CliRun run = RunCliCaptured(arguments);
  EXPECT_EQ(run.Code, GetParam().Code) << run.Err;
  EXPECT_TRUE(PathExists(folder / GetParam().Written)) << run.Out << run.Err;
  if (GetParam().Logged != nullptr) {
    EXPECT_NE(run.Out.find(GetParam().Logged), std::string::npos) << run.Out;
  } else {
    EXPECT_EQ(run.Out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandWordTest,
    testing::Values(
        WordCase{"QuietBehindTheWord", {"preview", "-q", "{dir}song.prg", "-o", "{dir}song.wav"}, 0, "song.wav",
                 nullptr},
        // The options that a command shares with the converter may stand
        // ahead of its word, as they do ahead of the converter's inputs.
        WordCase{"QuietAheadOfPreview", {"-q", "preview", "{dir}song.prg", "-o", "{dir}song.wav"}, 0, "song.wav",
                 nullptr},
        WordCase{"QuietAheadOfPrepare", {"--quiet", "prepare", "{dir}tone.wav", "-o", "{dir}prepared.wav"}, 0,
                 "prepared.wav", nullptr},
        WordCase{"OptionsWithValuesAheadOfTheWord",
                 {"--loops", "2", "-o", "{dir}song.wav", "preview", "{dir}song.prg"}, 0, "song.wav",
                 "Program: "},
        // An option that the command does not take, ahead of the word, makes
        // the arguments the converter's: here "preview" is a missing input.
        WordCase{"ConverterOptionAhead",
                 {"--ini", "{dir}convert.ini", "-k", "data", "preview", "-d", "{dir}out/", "{dir}in.raw"}, 3,
                 "out/in.raw", "preview does not exist."},
        WordCase{"WordBehindAnInput",
                 {"--ini", "{dir}convert.ini", "-k", "data", "-d", "{dir}out/", "{dir}in.raw", "preview"}, 3,
                 "out/in.raw", "preview does not exist."}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace brasslark

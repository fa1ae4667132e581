// Source text in an assembler's syntax through whole Convert presses: where
// the labels come from and what the log says of them, where an origin goes,
// and a common file that holds blocks already.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "main/converter/ConvertOptions.h"
#include "main/converter/SourceDialects.h"
#include "support/ConvertHarness.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// A text without its value lines: what says what the data is, where it goes
// and how it is labelled.
std::vector<std::string> Skeleton(const std::string& text) {
  static const std::regex valueLine(R"(^\t(DB|!byte|\.byte|dc\.b|\.byt) .*\r?$)");
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!std::regex_match(line, valueLine)) lines.push_back(line);
  }
  return lines;
}

const std::string Heading(const std::string& name, int samples) {
  return "; " + name + " converted with \"4 bits\" at 4 bits per value, " + std::to_string(samples) +
         " samples, speed $80 (6,928 Hz)";
}

struct CommandCase {
  const char* name;
  AsmSyntax syntax;
  std::vector<std::string> inputs;  // in in/, 300 samples each, converted in name order
  bool oneFile;
  std::optional<uint16_t> origin;
  std::string existing;  // the common file as found; nothing there when empty
  // Output file name (in out/) and its skeleton.
  std::vector<std::pair<std::string, std::vector<std::string>>> outputs;
  std::vector<std::string> labelLines;  // "{dest}" stands for the common file
};

std::vector<CommandCase> Cases() {
  return {
      {"FilesOfTheirOwnLabelledSample", AsmSyntax::Acme, {"808.raw", "kick.raw"}, false, std::nullopt, "",
       {{"808.asm", {Heading("808.raw", 300), "sample_start", "sample_end", "sample_count = 300"}},
        {"kick.asm", {Heading("kick.raw", 300), "sample_start", "sample_end", "sample_count = 300"}}},
       {}},
      {"EachFileItsOrigin", AsmSyntax::Dasm, {"a.raw", "b.raw"}, false, 0x3000, "",
       {{"a.asm", {Heading("a.raw", 300), "\torg $3000", "sample_start", "sample_end", "sample_count = 300"}},
        {"b.asm", {Heading("b.raw", 300), "\torg $3000", "sample_start", "sample_end", "sample_count = 300"}}},
       {}},
      {"CommonFileLabelledByName", AsmSyntax::Ca65, {"kick.raw", "snare.raw"}, true, std::nullopt, "",
       {{"all.asm",
         {Heading("kick.raw", 300), ".export kick_start, kick_end, kick_count", "kick_start:", "kick_end:",
          "kick_count = 300", "", Heading("snare.raw", 300), ".export snare_start, snare_end, snare_count",
          "snare_start:", "snare_end:", "snare_count = 300"}}},
       {}},
      {"NamesThatAreNoSymbolsOrTaken", AsmSyntax::Xa, {"808 kick.raw", "KICK.snd", "kick.raw"}, true,
       std::nullopt, "",
       {{"all.asm",
         {Heading("808 kick.raw", 300), "sample_808_kick_start", "sample_808_kick_end",
          "sample_808_kick_count = 300", "", Heading("KICK.snd", 300), "KICK_start", "KICK_end", "KICK_count = 300",
          "", Heading("kick.raw", 300), "kick_2_start", "kick_2_end", "kick_2_count = 300"}}},
       {"Labels: 808 kick is no symbol; the block of 808 kick.raw is labelled sample_808_kick_start, "
        "sample_808_kick_end and sample_808_kick_count.",
        "Labels: kick is taken in {dest}; the block of kick.raw is labelled kick_2_start, kick_2_end and "
        "kick_2_count."}},
      // One origin heads the common file; the blocks behind follow on.
      {"OriginHeadsTheCommonFile", AsmSyntax::Tass64, {"a.raw", "b.raw"}, true, 0xC000, "",
       {{"all.asm",
         {Heading("a.raw", 300), "* = $C000", "a_start", "a_end", "a_count = 300", "", Heading("b.raw", 300),
          "b_start", "b_end", "b_count = 300"}}},
       {}},
      // A file that holds blocks already: they keep their labels and its
      // origin stays the only one.
      {"CommonFileHoldingBlocks", AsmSyntax::Acme, {"a.raw", "kick.raw"}, true, 0xC000,
       "; earlier\n* = $2000\nkick_start\n\t!byte $00\nkick_end\nkick_count = 2\n",
       {{"all.asm",
         {"; earlier", "* = $2000", "kick_start", "kick_end", "kick_count = 2", "", Heading("a.raw", 300), "a_start",
          "a_end", "a_count = 300", "", Heading("kick.raw", 300), "kick_2_start", "kick_2_end",
          "kick_2_count = 300"}}},
       {"Labels: kick is taken in {dest}; the block of kick.raw is labelled kick_2_start, kick_2_end and "
        "kick_2_count."}},
      // The db text stays as it always was; an origin asked for goes ahead
      // of it, once in a common file.
      {"DbWithAnOrigin", AsmSyntax::Db, {"a.raw", "b.raw"}, true, 0x1000, "",
       {{"all.asm", {"\tORG $1000\r", "\r", "\r"}}},
       {}},
  };
}

class SourceTextCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(SourceTextCommandTest, LabelsAndOriginsAsTheFileNeedsThem) {
  const CommandCase& c = GetParam();
  const testsupport::TempDir dir;
  std::filesystem::create_directory(dir / "in");
  std::filesystem::create_directory(dir / "out");
  for (const std::string& input : c.inputs) WriteFileBytes(dir / ("in/" + input), testsupport::NoiseSamples(300));
  const std::string common = dir / "out/all.asm";
  if (!c.existing.empty()) WriteFileBytes(common, c.existing);
  ConvertOptions options;
  options.Kind = OutputKind::Source;
  options.BitsPerSample = StorageWidth::Bits4;
  options.OneFile = c.oneFile;
  options.DestText = c.oneFile ? common : dir / "out/";
  options.Syntax = c.syntax;
  options.AsmOrigin = c.origin;
  const std::vector<std::string> log =
      testsupport::RunConvert(dir / "in/*", options, testsupport::EvenConversionState(4));

  for (const auto& [name, skeleton] : c.outputs) {
    EXPECT_EQ(Skeleton(ReadFileBytes(dir / ("out/" + name))), skeleton) << name;
  }
  std::vector<std::string> labelLines;
  for (const std::string& line : log) {
    if (line.starts_with("Labels: ")) labelLines.push_back(line);
  }
  std::vector<std::string> expected;
  for (std::string line : c.labelLines) expected.push_back(std::regex_replace(line, std::regex("\\{dest\\}"), common));
  EXPECT_EQ(labelLines, expected);
}

INSTANTIATE_TEST_SUITE_P(Presses, SourceTextCommandTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brasslark

// Source text in each assembler's syntax, assembled by that assembler (the
// Debian packages z80asm for db, acme, 64tass, cc65, dasm and xa65, set up by
// tools/install-deps) into exactly the bytes of the data output of the same
// conversion, with labels of the values the text says.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertOptions.h"
#include "main/converter/InputFormat.h"
#include "main/converter/Packing.h"
#include "main/converter/SourceDialects.h"
#include "main/converter/SourceSymbols.h"
#include "support/AudioFiles.h"
#include "support/CaseNames.h"
#include "support/ConvertHarness.h"
#include "support/ProgramsOnPath.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

// Where a program that includes the text puts it, when the text has no
// origin of its own.
constexpr uint16_t IncludedAt = 0x1000;

// What an assembler made of a source text.
struct Assembled {
  bool succeeded = false;
  std::string bytes;
  std::map<std::string, int64_t> labels;
  std::string messages;  // what the assembler printed
};

// One assembler: how a program includes a source text, how it is run, and
// how its list of symbols reads.
struct Assembler {
  AsmSyntax syntax;
  const char* program;
  // The program that includes the text at IncludedAt: a line with %s for the
  // text's path. Empty for ca65, whose linker places the text, and for the
  // db text.
  const char* includingProgram;
  // The command: {source} the file to assemble, {out} the binary, {symbols}
  // the symbol list, {folder} a scratch folder.
  const char* command;
  // A line of the symbol list: the symbol, then its value.
  const char* symbolLine;
};

const std::vector<Assembler>& Assemblers() {
  static const std::vector<Assembler> assemblers = {
      // The db text, which has no labels, assembles on its own from 0.
      {AsmSyntax::Db, "z80asm", "", "z80asm -o {out} {source}", ""},
      {AsmSyntax::Acme, "acme", "* = $1000\n!source \"%s\"\n",
       "acme --format plain -o {out} --symbollist {symbols} {source}", R"(^\s*(\w+)\s*=\s*(\$[0-9a-fA-F]+))"},
      // -X: raw output of more than 64 KB.
      {AsmSyntax::Tass64, "64tass", "* = $1000\n.include \"%s\"\n", "64tass -q -X -b -o {out} -l {symbols} {source}",
       R"(^(\w+)\s*=\s*(\$[0-9a-fA-F]+|[0-9]+))"},
      {AsmSyntax::Ca65, "ca65", "",
       "ca65 -o {folder}/data.o {source} && ld65 -C {folder}/place.cfg -o {out} -Ln {symbols} {folder}/data.o",
       R"(^al ([0-9A-F]+) \.(\w+))"},
      {AsmSyntax::Dasm, "dasm", "\tprocessor 6502\n\torg $1000\n\tinclude \"%s\"\n",
       "dasm {source} -f3 -o{out} -s{symbols}", R"(^(\w+)\s+([0-9a-f]+)\s)"},
      {AsmSyntax::Xa, "xa", "* = $1000\n#include \"%s\"\n", "xa -o {out} -l {symbols} {source}",
       R"(^(\w+), 0x([0-9a-f]+),)"},
  };
  return assemblers;
}

std::string Replaced(std::string text, const std::string& field, const std::string& value) {
  for (std::size_t at = 0; (at = text.find(field, at)) != std::string::npos; at += value.size()) {
    text.replace(at, field.size(), value);
  }
  return text;
}

int64_t ValueOf(const std::string& text, bool hexadecimal) {
  if (text.starts_with('$')) return std::stoll(text.substr(1), nullptr, 16);
  return std::stoll(text, nullptr, hexadecimal ? 16 : 10);
}

// Assembles the text at sourcePath as a program uses it: included at
// IncludedAt, or on its own when it has an origin.
Assembled Assemble(const Assembler& assembler, const testsupport::TempDir& dir, const std::string& sourcePath,
                   bool hasOrigin) {
  std::string source = sourcePath;
  if (assembler.syntax == AsmSyntax::Ca65) {
    // The linker places the data at IncludedAt; room beyond 64 KB for the
    // largest data.
    testsupport::WriteFileBytes(dir / "place.cfg", "MEMORY { RAM: start = $1000, size = $100000, file = %O; }\n"
                                                   "SEGMENTS { CODE: load = RAM, type = rw; }\n");
  } else if (!hasOrigin && *assembler.includingProgram != '\0') {
    source = dir / "program.asm";
    testsupport::WriteFileBytes(source, Replaced(assembler.includingProgram, "%s", sourcePath));
  }
  std::string command = Replaced(assembler.command, "{source}", "'" + source + "'");
  command = Replaced(command, "{out}", "'" + (dir / "out.bin") + "'");
  command = Replaced(command, "{symbols}", "'" + (dir / "symbols.txt") + "'");
  command = Replaced(command, "{folder}", "'" + dir.Path() + "'");
  command = "cd '" + dir.Path() + "' && (" + command + ") >'" + (dir / "messages.txt") + "' 2>&1";
  Assembled assembled;
  assembled.succeeded = std::system(command.c_str()) == 0;
  assembled.messages = testsupport::ReadFileBytes(dir / "messages.txt");
  if (!assembled.succeeded) return assembled;
  assembled.bytes = testsupport::ReadFileBytes(dir / "out.bin");
  if (*assembler.symbolLine == '\0') return assembled;
  std::istringstream symbols(testsupport::ReadFileBytes(dir / "symbols.txt"));
  const std::regex line(assembler.symbolLine);
  const bool valueFirst = assembler.syntax == AsmSyntax::Ca65;
  const bool hexadecimal = assembler.syntax != AsmSyntax::Tass64;
  for (std::string text; std::getline(symbols, text);) {
    std::smatch match;
    if (!std::regex_search(text, match, line)) continue;
    assembled.labels[match[valueFirst ? 2 : 1]] = ValueOf(match[valueFirst ? 1 : 2], hexadecimal);
  }
  return assembled;
}

// One input of a row: its name and length, and the symbol its labels take
// ("sample" in a file of its own). Raw samples, or with a name ending in
// ".flac" a recording of that many frames (a stereo sine at 44,100 Hz),
// which is prepared on the way.
struct Input {
  std::string name;
  std::size_t samples;
  std::string symbol;
  bool IsRecording() const { return name.ends_with(".flac"); }
};

struct Row {
  std::string name;
  StorageWidth width;
  // Into a file of its own, or with more than one (converted in name order)
  // into a common file.
  std::vector<Input> inputs;
  std::optional<uint16_t> origin;
};

// The data output of a row's conversion, the labels each block of its
// source text must have, and the log of making the text.
struct Made {
  std::string data;
  std::map<std::string, int64_t> labels;
  std::vector<std::string> log;
};

// Converts the row's inputs twice, to packed data and to source text in the
// syntax, as a Convert press does: one file, or a pattern into a common file.
Made MakeRow(AsmSyntax syntax, const Row& row, const testsupport::TempDir& dir) {
  std::filesystem::create_directory(dir / "in");
  std::filesystem::create_directory(dir / "data");
  std::filesystem::create_directory(dir / "source");
  for (std::size_t k = 0; k < row.inputs.size(); ++k) {
    const Input& input = row.inputs[k];
    if (input.IsRecording()) {
      const testsupport::RecordingShape stereo{SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100,
                                               static_cast<int64_t>(input.samples)};
      testsupport::WriteAudioFile(dir / ("in/" + input.name), stereo, testsupport::Sine(440.0, 44100.0, 0.5));
      continue;
    }
    testsupport::WriteFileBytes(dir / ("in/" + input.name),
                                testsupport::NoiseSamples(input.samples, static_cast<uint32_t>(k + 7)));
  }
  const bool common = row.inputs.size() > 1;
  const ConversionState conversions = testsupport::EvenConversionState(BitsOf(row.width));
  ConvertOptions options;
  const std::string inputText = common ? dir / "in/*" : dir / ("in/" + row.inputs.front().name);
  options.BitsPerSample = row.width;
  options.OneFile = common;
  options.Kind = OutputKind::Data;
  options.DestText = common ? dir / "data/all.bin" : dir / "data/";
  std::vector<std::string> log;
  testsupport::RunConvert(inputText, options, conversions, log);
  options.Kind = OutputKind::Source;
  options.Syntax = syntax;
  options.AsmOrigin = row.origin;
  options.DestText = common ? dir / "source/all.asm" : dir / "source/";

  Made made;
  testsupport::RunConvert(inputText, options, conversions, made.log);
  // A recording's data takes ".bin" in place of its extension.
  const Input& first = row.inputs.front();
  const std::string dataName =
      first.IsRecording() ? std::string(NameWithoutExtension(first.name)) + ".bin" : first.name;
  made.data = testsupport::ReadFileBytes(common ? dir / "data/all.bin" : dir / ("data/" + dataName));
  // The db text has no labels.
  if (syntax == AsmSyntax::Db) return made;
  int64_t start = row.origin.value_or(IncludedAt);
  for (const Input& input : row.inputs) {
    // A recording's samples are as many as it is prepared into: its data.
    const std::size_t kept = std::min<std::size_t>(input.samples, MaxDataLength);
    const auto bytes = static_cast<int64_t>(input.IsRecording() ? made.data.size() : PackedLength(kept, row.width));
    made.labels[StartLabel(input.symbol)] = start;
    made.labels[EndLabel(input.symbol)] = start + bytes;
    made.labels[CountLabel(input.symbol)] = bytes * SamplesPerByte(row.width);
    start += bytes;
  }
  return made;
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const StorageWidth width :
       {StorageWidth::Bits1, StorageWidth::Bits2, StorageWidth::Bits4, StorageWidth::Bits8}) {
    const std::string bits = std::to_string(BitsOf(width)) + "Bits";
    // The smallest input that is converted, and the most samples kept.
    rows.push_back({"Smallest" + bits, width, {{"kick.raw", static_cast<std::size_t>(MinInputSize), "sample"}}, {}});
    rows.push_back({"Most" + bits, width, {{"kick.raw", static_cast<std::size_t>(MaxDataLength), "sample"}}, {}});
  }
  // Names that make no symbol, and two that 64tass reads alike; at 4 bits
  // an odd count leaves its last sample out.
  rows.push_back({"CommonFileOfThree", StorageWidth::Bits4,
                  {{"808 snare.raw", 777, "sample_808_snare"}, {"KICK.SND", 1000, "KICK"}, {"kick.raw", 513, "kick_2"}},
                  {}});
  rows.push_back(
      {"OwnOrigin", StorageWidth::Bits2, {{"kick.raw", static_cast<std::size_t>(MinInputSize), "sample"}}, 0x2000});
  // A recording in one step: decoded, mixed, resampled and brought to the
  // levels on the way.
  rows.push_back({"Recording", StorageWidth::Bits4, {{"kick.flac", 44100, "sample"}}, {}});
  return rows;
}

struct Case {
  Assembler assembler;
  Row row;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Assembler& assembler : Assemblers()) {
    for (const Row& row : Rows()) cases.push_back({assembler, row});
  }
  return cases;
}

class AssemblersTest : public ::testing::TestWithParam<Case> {};

TEST_P(AssemblersTest, AssembleIntoTheDataOutput) {
  const Assembler& assembler = GetParam().assembler;
  const Row& row = GetParam().row;
  if (!testsupport::IsOnPath(assembler.program)) {
    GTEST_SKIP() << assembler.program << " is not installed (set up by tools/install-deps)";
  }
  const testsupport::TempDir dir;
  const Made made = MakeRow(assembler.syntax, row, dir);
  ASSERT_FALSE(made.data.empty());
  const bool common = row.inputs.size() > 1;
  const std::string source = dir / (common ? "source/all.asm" : "source/kick.asm");
  const Assembled assembled = Assemble(assembler, dir, source, row.origin.has_value());
  // Data beyond $FFFF fits no program, and is warned of: acme does not
  // assemble it, 64tass lets the addresses wrap at $FFFF as the 6502 does.
  const std::optional<std::string> sizeWarning = SourceSizeWarning(assembler.syntax, made.data.size(), row.origin);
  const bool beyondTheTop = sizeWarning.has_value();
  EXPECT_EQ(std::count(made.log.begin(), made.log.end(), "Warning: " + sizeWarning.value_or("")), beyondTheTop ? 1 : 0);
  if (beyondTheTop && assembler.syntax == AsmSyntax::Acme) {
    EXPECT_FALSE(assembled.succeeded);
    EXPECT_NE(assembled.messages.find("Produced too much code"), std::string::npos) << assembled.messages;
    return;
  }
  ASSERT_TRUE(assembled.succeeded) << assembled.messages;
  EXPECT_EQ(assembled.bytes.size(), made.data.size());
  EXPECT_TRUE(assembled.bytes == made.data) << "the assembled text differs from the data output";
  for (const auto& [label, value] : made.labels) {
    const auto found = assembled.labels.find(label);
    ASSERT_NE(found, assembled.labels.end()) << label << " is not among the assembler's symbols";
    const bool wraps = beyondTheTop && assembler.syntax == AsmSyntax::Tass64 && !label.ends_with("_count");
    EXPECT_EQ(found->second, wraps ? value % 0x10000 : value) << label;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, AssemblersTest, ::testing::ValuesIn(Cases()), [](const auto& info) {
  return testsupport::CaseName(info.param.assembler.program) + info.param.row.name;
});

}  // namespace
}  // namespace brasslark

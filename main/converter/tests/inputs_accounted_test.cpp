// Every input of a Convert press is either converted or named in a warning,
// and the summary counts it: missing inputs and folders, patterns that match
// nothing, outputs that would take the place of their own input, and a
// destination folder named without its final "/".

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main/converter/ConvertCommand.h"
#include "main/converter/RunPlan.h"
#include "main/converter/ConvertOptions.h"
#include "main/converter/OutputRoom.h"
#include "main/core/LogSink.h"
#include "support/ConvertHarness.h"
#include "support/SampleFiles.h"

namespace {

using namespace testsupport;
using brasslark::ConvertOptions;
using brasslark::OutputKind;

// "{d}" in a text stands for the test's temporary folder, ending in "/".
std::string InFolder(std::string text, const std::string& folder) {
  // Each pass searches from the start again, so the loop ends only because the folder's own path
  // holds no "{d}". With the folder /tmp/t/, "{d}in/a.raw" becomes "/tmp/t/in/a.raw"; no "/" is
  // added, as the folder brings its own.
  for (std::size_t at; (at = text.find("{d}")) != std::string::npos;) text.replace(at, 3, folder);
  return text;
}

// Its length of 256 is repeated in the "File size" lines expected below, so both must change
// together.
const std::string RawInput = ConstantSamples(256, 0x70);

// The cases fill these fields by position, so a new field belongs at the end with a default, as
// untouched has, or every row must change.
struct AccountCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  std::function<void(const TempDir&)> prepare;  // in/ and out/ exist already
  std::function<void(ConvertOptions&)> options;  // data kind, destination {d}out/ unless changed
  const char* input;
  // The whole log after the opening room line, in order, with "{d}" still unreplaced.
  std::vector<std::string> lines;
  // Compared with the summary, not with the "file(s) processed" line: a pattern without a match
  // still counts as 1 input here while its log line says 0.
  int inputs;
  int notConverted;
  // A file that must hold RawInput unchanged afterwards, if any.
  const char* untouched = nullptr;
};

void NoFiles(const TempDir&) {}
void OneRawInput(const TempDir& dir) { WriteFileBytes(dir / "in/a.raw", RawInput); }
void Defaults(ConvertOptions&) {}

// The block of an input that is converted. A refused input's log stops at its warning instead,
// without the EOF line, "Finished." and the closing empty line, so those cases spell out their
// lines.
std::vector<std::string> RawFileLines(const std::string& input, const std::string& outputLine) {
  return {"Opened file " + input, "File size  : 256", "Raw file", outputLine, "EOF byte: 255", "Finished.", ""};
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// Serves only cases whose output is spelled exactly {d}in/a.raw; another spelling of the same file
// appears in the warning as the destination gave it.
const std::string SelfLine = "Warning: the output {d}in/a.raw is this input file itself; it is not converted.";

std::vector<AccountCase> Cases() {
  return {
      {"MissingFile", NoFiles, Defaults, "{d}in/missing.raw", {"Warning: {d}in/missing.raw does not exist."}, 1, 1},
      {"Folder", NoFiles, Defaults, "{d}in",
       {"Warning: {d}in is a folder, not a file; name {d}in/* to convert the files in it."}, 1, 1},
      {"FolderWithSlash", NoFiles, Defaults, "{d}in/",
       {"Warning: {d}in/ is a folder, not a file; name {d}in/* to convert the files in it."}, 1, 1},
      {"PatternMatchesNothing", OneRawInput, Defaults, "{d}in/*.wav",
       {"Warning: no file matches {d}in/*.wav.", "0 file(s) processed."}, 1, 1},
      {"PatternMatchesFoldersOnly", NoFiles, Defaults, "{d}in/*",
       {"Warning: no file matches {d}in/*.", "2 file(s) processed."}, 1, 1},
      {"PatternInMissingFolder", NoFiles, Defaults, "{d}nowhere/*",
       {"Warning: no file matches {d}nowhere/*.", "0 file(s) processed."}, 1, 1},
      {"DataIntoTheInputsFolder", OneRawInput, [](ConvertOptions& o) { o.DestText = "{d}in/"; }, "{d}in/a.raw",
       {"Opened file {d}in/a.raw", "File size  : 256", "Raw file", SelfLine}, 1, 1, "in/a.raw"},
      {"SameFolderSpelledOtherwise", OneRawInput, [](ConvertOptions& o) { o.DestText = "{d}out/../in/"; },
       "{d}in/a.raw",
       {"Opened file {d}in/a.raw", "File size  : 256", "Raw file",
        "Warning: the output {d}out/../in/a.raw is this input file itself; it is not converted."},
       1, 1, "in/a.raw"},
      {"OutputIsALinkToTheInput",
       [](const TempDir& dir) {
         // The input must exist first, as the link in out/ points to it. The two paths differ as
         // text, so this case passes only if the check sees through links to the file itself.
         OneRawInput(dir);
         // The skip leaves only this lambda, not the test that called it; the test body asks
         // IsSkipped() afterwards for that reason.
         if (!testsupport::MakeSymbolicLink(dir / "in/a.raw", dir / "out/a.raw")) {
           GTEST_SKIP() << "this system does not let the user make symbolic links";
         }
       },
       Defaults, "{d}in/a.raw",
       {"Opened file {d}in/a.raw", "File size  : 256", "Raw file",
        "Warning: the output {d}out/a.raw is this input file itself; it is not converted."},
       1, 1, "in/a.raw"},
      {"CommonFileIsTheInput", OneRawInput,
       [](ConvertOptions& o) { o.OneFile = true, o.DestText = "{d}in/a.raw"; }, "{d}in/a.raw",
       {"Opened file {d}in/a.raw", "File size  : 256", "Raw file", SelfLine}, 1, 1, "in/a.raw"},
      {"CommonFileMatchedByThePattern",
       [](const TempDir& dir) {
         OneRawInput(dir);
         // The common file exists before the run and matches the pattern. It is named in a warning
         // but not counted as an input, which leaves 1 input and 0 not converted.
         WriteFileBytes(dir / "in/all.bin", RawInput);
       },
       [](ConvertOptions& o) { o.OneFile = true, o.DestText = "{d}in/all.bin"; }, "{d}in/*",
       Join({RawFileLines("{d}in/a.raw", "Writing to {d}in/all.bin (append)."),
             {"Warning: {d}in/all.bin is the common output file of this run; it is not read as an input.",
              "4 file(s) processed."}}),
       1, 0},
      {"EarlierOutputInThePattern",
       [](const TempDir& dir) {
         OneRawInput(dir);
         // The pattern takes a.prg before a.raw. Its output would be a.prg itself, so it is
         // refused; a.raw then converts to that same a.prg and replaces it. Hence 2 inputs, 1 not
         // converted, and only a.raw is checked as untouched.
         WriteFileBytes(dir / "in/a.prg", RawInput);
       },
       [](ConvertOptions& o) { o.Kind = OutputKind::Program, o.DestText = "{d}in/"; }, "{d}in/a.*",
       Join({{"Opened file {d}in/a.prg", "File size  : 256", "Raw file",
              "Warning: the output {d}in/a.prg is this input file itself; it is not converted."},
             RawFileLines("{d}in/a.raw", "Opened {d}in/a.prg (new file)."),
             {"2 file(s) processed."}}),
       2, 1, "in/a.raw"},
      {"FolderWithoutSlash", OneRawInput, [](ConvertOptions& o) { o.DestText = "{d}out"; }, "{d}in/a.raw",
       RawFileLines("{d}in/a.raw", "Opened {d}out/a.raw (new file)."), 1, 0},
      {"FolderWithADotWithoutSlash",
       [](const TempDir& dir) {
         // The input has no extension, so the output stays "in" even for a program. In
         // "takes.2/in" just four characters follow the ".", so a search that ignored the "/"
         // would take "2/in" for an extension.
         WriteFileBytes(dir / "in/in", RawInput);
         // The folder has to exist before the run: a destination without a final "/" that names no
         // folder is used as a name prefix.
         testsupport::MakeFolder(dir / "takes.2");
       },
       [](ConvertOptions& o) { o.Kind = OutputKind::Program, o.DestText = "{d}takes.2"; }, "{d}in/in",
       RawFileLines("{d}in/in", "Opened {d}takes.2/in (new file)."), 1, 0},
      // Said once, before the first file, so that x-a.raw is no surprise.
      {"NotAFolderStaysAPrefix", OneRawInput, [](ConvertOptions& o) { o.DestText = "{d}out/x-"; }, "{d}in/a.raw",
       Join({{"Warning: the destination {d}out/x- names no folder, so every output's name begins with it ({d}out/x- "
              "followed by the input's name); to write into a folder, name one that exists."},
             RawFileLines("{d}in/a.raw", "Opened {d}out/x-a.raw (new file).")}),
       1, 0},
  };
}

class InputsAccountedTest : public ::testing::TestWithParam<AccountCase> {};

TEST_P(InputsAccountedTest, EveryInputIsConvertedOrNamed) {
  const AccountCase& c = GetParam();
  TempDir dir;
  testsupport::MakeFolder(dir / "in");
  testsupport::MakeFolder(dir / "out");
  c.prepare(dir);
  if (IsSkipped()) return;
  ConvertOptions options;
  options.Kind = OutputKind::Data;
  options.DestText = "{d}out/";
  // Runs after the defaults so that a case can override them, and before "{d}" is replaced so that
  // its own destination is filled in as well.
  c.options(options);
  options.DestText = InFolder(options.DestText, dir.Path());
  const std::string inputText = InFolder(c.input, dir.Path());

  brasslark::CollectingLogSink sink;
  const brasslark::ConvertSummary summary = brasslark::RunConvertCommand(
      inputText, options, CurrentConversionState(SixteenLevelConversion(), TopNibbleValueMap()), sink);

  // A press begins with the room that the output kind leaves.
  std::vector<std::string> expected{
      brasslark::RunFor(options, CurrentConversionState(SixteenLevelConversion(), TopNibbleValueMap())).RoomLine};
  for (const std::string& line : c.lines) expected.push_back(InFolder(line, dir.Path()));
  // Compares the complete log, so an extra, missing or reordered line fails the case, not just a
  // wrong one.
  EXPECT_EQ(sink.lines, expected);
  EXPECT_EQ(summary.Inputs, c.inputs);
  EXPECT_EQ(summary.NotConverted, c.notConverted);
  if (c.untouched != nullptr) {
    // The warning alone would not show that the input survived; reading it back catches an output
    // opened, and so emptied, before the refusal.
    EXPECT_EQ(ReadFileBytes(dir / c.untouched), RawInput);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputsAccountedTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<AccountCase>& info) {
                           return std::string(info.param.name);
                         });

// With the one-file option the destination names the common file, never a
// folder: a folder there fails as a file and is not written into.
TEST(OneFileDestination, FolderWithoutSlashIsNoFolder) {
  TempDir dir;
  testsupport::MakeFolder(dir / "out");
  WriteFileBytes(dir / "a.raw", RawInput);
  ConvertOptions options;
  options.Kind = OutputKind::Data;
  options.OneFile = true;
  options.DestText = dir / "out";
  const std::string inputText = dir / "a.raw";
  brasslark::CollectingLogSink sink;
  EXPECT_ANY_THROW(brasslark::RunConvertCommand(
      inputText, options, CurrentConversionState(SixteenLevelConversion(), TopNibbleValueMap()), sink));
  // The exception could come after something was written, so the folder must also be found empty.
  EXPECT_EQ(FolderEntries(dir / "out"), std::vector<std::string>{});
}

}  // namespace

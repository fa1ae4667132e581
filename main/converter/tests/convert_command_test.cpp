// Whole Convert presses: single files and patterns, every output kind, the
// one-file option, and the complete log of each.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/converter/ConvertCommand.h"
#include "main/converter/RunPlan.h"
#include "main/converter/ConvertOptions.h"
#include "main/converter/OutputRoom.h"
#include "main/core/LogSink.h"
#include "main/player/PlayerImage.h"
#include "main/player/ReplaySpeed.h"
#include "main/platform/PathSyntax.h"
#include "support/ConvertHarness.h"
#include "support/SampleFiles.h"

namespace {

using namespace testsupport;
using brasslark::ConvertOptions;
using brasslark::OutputKind;

// Gives each test a fresh temporary folder with an empty in/ and out/, and options that write
// plain data into out/. A test changes options_ and conversions_ first and then calls Run, which
// uses them as they stand at that moment.
class ConvertCommandTest : public ::testing::Test {
 protected:
  ConvertCommandTest() {
    // The destination is a text that output names are added to, so the "/" at the end is what
    // makes it a folder. PatternSeesOnlyFilesPresentBeforeTheRun leaves it out and gets a name
    // prefix instead.
    options_.DestText = dir_ / "out/";
    options_.Kind = OutputKind::Data;
    testsupport::MakeFolder(dir_ / "in");
    testsupport::MakeFolder(dir_ / "out");
  }

  // Writes a raw input into in/ and returns its path.
  std::string Input(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ / ("in/" + name);
    WriteFileBytes(path, bytes);
    return path;
  }

  // Makes one press and returns its log lines. Calling it again in a test is a new run over the
  // files the earlier one left.
  std::vector<std::string> Run(const std::string& inputText) {
    inputText_ = inputText;
    return RunConvert(inputText_, options_, conversions_);
  }

  // The lines of one converted file, from its opening to the empty line.
  static std::vector<std::string> FileLines(const std::string& input, const std::string& sizeText,
                                            const std::string& formatLine, const std::string& outputLine,
                                            const std::string& eofLine = "EOF byte: 255") {
    // With the room line ahead, the EOF line of a single file's log has index 5, which
    // HighestFreeValueBecomesMarker reads directly. A line added here moves that index.
    return {"Opened file " + input, "File size  : " + sizeText, formatLine, outputLine, eofLine, "Finished.", ""};
  }

  // The line a press begins with: the room its output kind leaves.
  std::vector<std::string> Room() const {
    // Worked out from options_ at the time of the call, so set the kind and width before building
    // the expected log. The text comes from RunFor itself, so these tests check where the line
    // stands and not its wording.
    return {brasslark::RunFor(options_, conversions_).RoomLine};
  }

  static std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
    return lines;
  }

  TempDir dir_;
  std::string inputText_;
  ConvertOptions options_;
  // With this map a sample byte is stored as its upper four bits: 0x10 becomes 0x01 and 0x20
  // becomes 0x02, the values the tests below expect in their outputs.
  brasslark::ConversionState conversions_ = CurrentConversionState(SixteenLevelConversion(), TopNibbleValueMap());
};

// The inputs are created as c, a, b, so the expected order a, b, c cannot come from the order of
// creation. The count of 5 is the three files plus the entries "." and "..", which "*" matches
// too.
TEST_F(ConvertCommandTest, PatternCountsDotEntriesAndConvertsInNameOrder) {
  const std::string c = Input("c.raw", ConstantSamples(300, 0x30));
  const std::string a = Input("a.raw", ConstantSamples(256, 0x10));
  const std::string b = Input("b.raw", ConstantSamples(1000, 0x20));
  const std::string out = options_.DestText;
  EXPECT_EQ(Run(dir_ / "in/*"),
            Join({Room(), FileLines(a, "256", "Raw file", "Opened " + out + "a.raw (new file)."),
                  FileLines(b, "1,000", "Raw file", "Opened " + out + "b.raw (new file)."),
                  FileLines(c, "300", "Raw file", "Opened " + out + "c.raw (new file)."),
                  {"5 file(s) processed."}}));
  EXPECT_EQ(ReadFileBytes(out + "b.raw"), ConstantSamples(1000, 0x02));
}

// The pattern matches a.raw and the folder b.raw, so the count is 2, yet the folder leaves no line
// of its own in the log. "." and ".." do not match "?.raw" and add nothing.
TEST_F(ConvertCommandTest, FolderAmongMatchesIsCountedSilently) {
  const std::string a = Input("a.raw", ConstantSamples(256, 0x10));
  testsupport::MakeFolder(dir_ / "in/b.raw");
  EXPECT_EQ(Run(dir_ / "in/?.raw"), Join({Room(), FileLines(a, "256", "Raw file", "Opened " + options_.DestText +
                                                                               "a.raw (new file)."),
                                          {"2 file(s) processed."}}));
}

// Follows a pattern run and asks for a stop once stopAt files are done.
class StoppingProgress : public brasslark::ConvertProgress {
 public:
  // A stopAt of 0 asks for a stop from the outset, because done_ starts at 0 as well; a number
  // above the count of files never asks for one.
  explicit StoppingProgress(std::size_t stopAt) : stopAt_(stopAt) {}
  // Keeps every report as "done/total" text, so that a test can compare the whole sequence,
  // including the report of 0 made before the first file.
  void FilesDone(std::size_t done, std::size_t total) override {
    reports.push_back(std::to_string(done) + "/" + std::to_string(total));
    done_ = done;
  }
  bool StopRequested() override { return done_ >= stopAt_; }

  std::vector<std::string> reports;

 private:
  std::size_t stopAt_;
  std::size_t done_ = 0;
};

// The stop is asked for once the report "2/3" has come in. Both finished outputs stay complete,
// c.raw gets no output, and the warning takes the place of the closing count.
TEST_F(ConvertCommandTest, StopEndsAPatternBeforeTheNextFile) {
  const std::string a = Input("a.raw", ConstantSamples(256, 0x10));
  const std::string b = Input("b.raw", ConstantSamples(256, 0x20));
  Input("c.raw", ConstantSamples(256, 0x30));
  const std::string out = options_.DestText;
  inputText_ = dir_ / "in/*.raw";
  brasslark::CollectingLogSink sink;
  StoppingProgress progress(2);

  brasslark::RunConvertCommand(inputText_, options_, conversions_, sink, &progress);

  EXPECT_EQ(sink.lines, Join({Room(), FileLines(a, "256", "Raw file", "Opened " + out + "a.raw (new file)."),
                              FileLines(b, "256", "Raw file", "Opened " + out + "b.raw (new file)."),
                              {"Warning: stopped by the user after 2 of 3 file(s)."}}));
  EXPECT_EQ(progress.reports, (std::vector<std::string>{"0/3", "1/3", "2/3"}));
  EXPECT_EQ(ReadFileBytes(out + "b.raw"), ConstantSamples(256, 0x02));
  EXPECT_FALSE(testsupport::PathExists(out + "c.raw"));
}

TEST_F(ConvertCommandTest, ProgressOfAWholePatternAndOfOneFile) {
  const std::string a = Input("a.raw", ConstantSamples(256, 0x10));
  Input("b.raw", ConstantSamples(256, 0x20));
  // 99 lies beyond the two files, so this progress object only records and the run ends with its
  // usual count line.
  StoppingProgress pattern(99);
  brasslark::CollectingLogSink sink;
  inputText_ = dir_ / "in/*.raw";
  brasslark::RunConvertCommand(inputText_, options_, conversions_, sink, &pattern);
  EXPECT_EQ(pattern.reports, (std::vector<std::string>{"0/2", "1/2", "2/2"}));
  EXPECT_EQ(sink.lines.back(), "2 file(s) processed.");

  StoppingProgress single(0);  // a stop asked for does not keep one file from its conversion
  inputText_ = a;
  brasslark::RunConvertCommand(inputText_, options_, conversions_, sink, &single);
  EXPECT_EQ(single.reports, (std::vector<std::string>{"0/1", "1/1"}));
  // The sink still holds the pattern's lines, so only the last one is looked at: a single file's
  // log ends with the empty line after "Finished." and has no count line.
  EXPECT_EQ(sink.lines.back(), "");
}

// What a case needs of the system's file names.
enum class NameRule { Any, CaseMatters, CaseIgnored, BackslashInNames };

// One pattern run: the files put into in/, the names that must be opened, in order, and the number
// the last log line must give.
struct PatternCase {
  const char* name;
  std::vector<std::string> files;
  const char* pattern;  // behind "in/"
  std::vector<std::string> converted;
  // Counts matched directory entries and not conversions, so it is two higher than the number of
  // converted names where the pattern also matches "." and "..".
  int count;
  NameRule rule = NameRule::Any;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class PatternTest : public ConvertCommandTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternTest, MatchesNamesLikeThePlatform) {
  // Asks the platform code itself how it compares names, so the cases that run are those that fit
  // the rule the conversion goes by on this system.
  const bool caseIgnored = brasslark::platform::SameFileName("a", "A");
  switch (GetParam().rule) {
    case NameRule::Any:
      break;
    case NameRule::CaseMatters:
      if (caseIgnored) GTEST_SKIP() << "file names on this system ignore case";
      break;
    case NameRule::CaseIgnored:
      if (!caseIgnored) GTEST_SKIP() << "file names on this system keep case apart";
      break;
    case NameRule::BackslashInNames:
      if (brasslark::platform::IsSeparator('\\')) GTEST_SKIP() << "\"\\\" separates folders on this system";
      break;
  }
  // The test looks only at which files are opened and at the final count, so what becomes of such
  // short inputs after their opening does not matter here.
  for (const std::string& name : GetParam().files) Input(name, ConstantSamples(100, 0));
  const std::vector<std::string> lines = Run(dir_ / "in/" + GetParam().pattern);
  std::vector<std::string> opened;
  for (const std::string& line : lines) {
    // rfind with position 0 tests for a prefix. The word "file" in it keeps out the lines that
    // name an output, which read "Opened " and then the path. Cutting after the last "/" leaves
    // the bare name, with any backslash in it intact.
    if (line.rfind("Opened file ", 0) == 0) opened.push_back(line.substr(line.rfind('/') + 1));
  }
  EXPECT_EQ(opened, GetParam().converted);
  EXPECT_EQ(lines.back(), std::to_string(GetParam().count) + " file(s) processed.");
}

// Where the count exceeds the converted names, "." and ".." make the difference: ".hidden" alone
// gives 3 for "*", and "abc" gives 3 for "?*", since "." has the one character that "?" needs. In
// the last case four files exist, but ".a.raw.4242-0.tmp" is neither opened nor counted, which
// leaves 3 + 2 = 5.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternTest,
    ::testing::Values(PatternCase{"NoMatch", {"a.raw"}, "*.wav", {}, 0},
                      PatternCase{"CaseMatters", {"A.raw", "a.raw", "b.RAW"}, "*.raw", {"A.raw", "a.raw"}, 2,
                                  NameRule::CaseMatters},
                      PatternCase{"CaseIsIgnored", {"A.raw", "b.RAW", "c.wav"}, "*.raw", {"A.raw", "b.RAW"}, 2,
                                  NameRule::CaseIgnored},
                      PatternCase{"QuestionMarkIsOneCharacter", {"a1.raw", "a12.raw"}, "a?.raw", {"a1.raw"}, 1},
                      PatternCase{"StarMatchesDotFiles", {".hidden"}, "*", {".hidden"}, 3},
                      PatternCase{"DotsMatchQuestionMarks", {"abc"}, "?*", {"abc"}, 3},
                      PatternCase{"BracketsAreLiteral", {"[x].raw", "x.raw"}, "[x]*", {"[x].raw"}, 1},
                      PatternCase{"BackslashIsLiteral", {"a\\b.raw", "ab.raw"}, "a\\*", {"a\\b.raw"}, 1,
                                  NameRule::BackslashInNames},
                      // A temporary file left beside an output by a killed run
                      // is no input; names merely like it are.
                      PatternCase{"LeftoverTemporaryFilesAreNoInputs",
                                  {".a.raw.4242-0.tmp", ".a.raw.tmp", "a.raw", "b.4242-0.tmp"},
                                  "*",
                                  {".a.raw.tmp", "a.raw", "b.4242-0.tmp"},
                                  5}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

TEST_F(ConvertCommandTest, PatternSeesOnlyFilesPresentBeforeTheRun) {
  // Outputs land in the searched folder under new names that match the
  // pattern too. The folder holds more entries than one directory read
  // returns, so reading it while outputs are written would find some of them.
  options_.DestText = dir_ / "in/x";
  constexpr int inputCount = 3000;
  // Starting at 10000 gives every name five digits, f10000 to f12999, so name order and number
  // order agree and the last input is f12999.
  for (int i = 0; i < inputCount; ++i) Input("f" + std::to_string(10000 + i), ConstantSamples(256, 0x40));
  const std::vector<std::string> lines = Run(dir_ / "in/*");
  // The 3000 inputs plus "." and "..". An output picked up as an input would raise this number.
  EXPECT_EQ(lines.back(), std::to_string(inputCount + 2) + " file(s) processed.");
  const std::vector<std::string> entries = FolderEntries(dir_ / "in");
  // The destination puts one "x" ahead of a name, so f10000 becomes xf10000. A name that begins
  // with "xx" can only come from converting such an output again.
  const auto outputOfOutput = std::find_if(entries.begin(), entries.end(),
                                           [](const std::string& name) { return name.rfind("xx", 0) == 0; });
  // gtest evaluates the streamed message only when the check fails, and then the iterator is not
  // at the end, so dereferencing it there is valid.
  EXPECT_EQ(outputOfOutput, entries.end()) << *outputOfOutput << " was made from an output";
  // The output of the last input in name order shows that the run got through the whole list.
  EXPECT_TRUE(PathExists(dir_ / "in/xf12999"));
}

// A run never writes over its own outputs: the first input that gives an
// output name keeps it, a later one is not converted.
TEST_F(ConvertCommandTest, SecondOutputOfTheSameNameIsNotWritten) {
  // A program's name takes ".prg" in place of the extension, so a.raw and a.wav both lead to
  // a.prg. As data they would keep their own extensions and not meet.
  options_.Kind = OutputKind::Program;
  const std::string raw = Input("a.raw", ConstantSamples(256, 0x10));
  const std::string wave = Input("a.wav", WaveFile(ConstantSamples(300, 0x20)));
  const std::string program = options_.DestText + "a.prg";
  // The second file is still opened and its format logged before the clash is found, and it counts
  // as processed. Its size of 344 is 300 samples and 44 bytes of Wave header.
  EXPECT_EQ(Run(dir_ / "in/a.*"),
            Join({Room(), FileLines(raw, "256", "Raw file", "Opened " + program + " (new file)."),
                  {"Opened file " + wave, "File size  : 344", "File format: Wave (8,000 Hz)",
                   "Warning: " + program + ", the output of " + wave + ", was written for " + raw +
                       " already in this run; " + wave + " is not converted."},
                  {"2 file(s) processed."}}));
  const std::string file = ReadFileBytes(program);
  // The last 257 bytes are the 256 data bytes of a.raw and the marker, so the player ahead of them
  // need not be known here. Data from a.wav would show as 0x02.
  EXPECT_EQ(file.substr(file.size() - 257), ConstantSamples(256, 0x01) + Bytes({255}));
}

// The names taken by outputs are kept per run, not across runs: the second press replaces the file
// and logs exactly what the first one did.
TEST_F(ConvertCommandTest, NewRunMayWriteTheSameOutputAgainWithoutWarning) {
  const std::string a = Input("a.raw", ConstantSamples(256, 0x10));
  Run(a);
  EXPECT_EQ(Run(a), Join({Room(), FileLines(a, "256", "Raw file", "Opened " + options_.DestText + "a.raw (new file).")}));
}

// Only the input that creates the common file logs "new file"; the next one appends. The contents
// follow in name order, 256 bytes of 0x01 and then 300 of 0x02.
TEST_F(ConvertCommandTest, OneFileCreatesThenAppends) {
  options_.OneFile = true;
  options_.DestText = dir_ / "out/all.bin";
  const std::string a = Input("a.raw", ConstantSamples(256, 0x10));
  const std::string b = Input("b.raw", ConstantSamples(300, 0x20));
  EXPECT_EQ(Run(dir_ / "in/*.raw"),
            Join({Room(), FileLines(a, "256", "Raw file", "Writing to " + options_.DestText + " (new file)."),
                  FileLines(b, "300", "Raw file", "Writing to " + options_.DestText + " (append)."),
                  {"2 file(s) processed."}}));
  EXPECT_EQ(ReadFileBytes(options_.DestText), ConstantSamples(256, 0x01) + ConstantSamples(300, 0x02));
}

// A common file that exists before the run is added to, not replaced, even by the first input.
// Writing the same input twice raises no warning here, and its data stands in the file twice, 512
// bytes behind "OLD".
TEST_F(ConvertCommandTest, OneFileAppendsToExistingFileEvenWithTheSameNameTwice) {
  options_.OneFile = true;
  options_.DestText = dir_ / "out/all.bin";
  WriteFileBytes(options_.DestText, "OLD");
  const std::string a = Input("a.raw", ConstantSamples(256, 0x10));
  const std::string lines = "Writing to " + options_.DestText + " (append).";
  EXPECT_EQ(Run(a), Join({Room(), FileLines(a, "256", "Raw file", lines)}));
  EXPECT_EQ(Run(a), Join({Room(), FileLines(a, "256", "Raw file", lines)}));
  EXPECT_EQ(ReadFileBytes(options_.DestText), "OLD" + ConstantSamples(512, 0x01));
}

// The player image the program kind puts ahead of the data, as the player
// builds it for these settings.
std::string PlayerImage(int bits, const brasslark::ConversionState& conversions, uint8_t eofByte,
                        const ConvertOptions& options) {
  // The image gets a sink of its own, so that messages from building it stay out of the log under
  // test. The bits and eofByte passed in must be those of the run, or the expected image differs
  // from the one written.
  brasslark::CollectingLogSink sink;
  const brasslark::PlayerSettings settings{static_cast<brasslark::StorageWidth>(bits), &conversions.CurrentConversion(), eofByte,
                                           brasslark::SpeedOfFile(brasslark::SpeedChoiceOf(options.Speed, options.SpeedText),
                                                                  brasslark::PlayerCodeOf(options), 0,
                                                                  brasslark::RateFit::AsAsked)
                                               .Byte,
                                           options.FlashColor};
  const std::vector<uint8_t> image = brasslark::BuildPlayerImage(settings, sink);
  return std::string(image.begin(), image.end());
}

TEST_F(ConvertCommandTest, ProgramHoldsPlayerThenDataThenMarker) {
  options_.Kind = OutputKind::Program;
  options_.BitsPerSample = brasslark::StorageWidth::Bits4;
  // Sample bytes 0x10 and 0xF0 map to 1 and 15 and pack into 0xF1, so 255
  // is free and no byte of the data equals it.
  std::string samples;
  // 150 pairs make 300 samples and so 150 packed bytes; the earlier sample of a pair goes into the
  // low four bits. The single 0x30 added to the input has no partner and leaves no byte in the
  // output.
  for (int i = 0; i < 150; ++i) samples += Bytes({0x10, 0xF0});
  const std::string a = Input("drum.wav.raw", samples + Bytes({0x30}));
  // Only the last extension gives way to ".prg", so "drum.wav" stays in the name.
  const std::string program = options_.DestText + "drum.wav.prg";
  EXPECT_EQ(Run(a), Join({Room(), FileLines(a, "301", "Raw file", "Opened " + program + " (new file).")}));
  EXPECT_EQ(ReadFileBytes(program),
            PlayerImage(4, conversions_, 255, options_) + std::string(150, '\xF1') + Bytes({255}));
}

// With the identity map the ramp's 256 samples keep every byte value in the data, so none is left
// for a marker. For plain data the error stands where the EOF line would, and the bytes are
// written unchanged.
TEST_F(ConvertCommandTest, NoFreeMarkerIsReportedAndDataStillWritten) {
  conversions_.ValueMap = IdentityValueMap();
  const std::string a = Input("ramp", RampSamples(256));
  const std::string data = options_.DestText + "ramp";
  EXPECT_EQ(Run(a), Join({Room(), FileLines(a, "256", "Raw file", "Opened " + data + " (new file).",
                                            "*** ERROR: Could not find an EOF byte. Default player won't work properly.")}));
  EXPECT_EQ(ReadFileBytes(data), RampSamples(256));
}

// A program frees a marker instead. Bytes 16 and up are no values of the 16
// the conversion has, and its table bytes 0 to 15 all play silence at 8
// bits: every change of a value is as small as any other, so the highest
// byte with a neighbour, 15, becomes the marker and its one occurrence 14.
TEST_F(ConvertCommandTest, NoFreeMarkerIsFreedForAProgram) {
  options_.Kind = OutputKind::Program;
  conversions_.ValueMap = IdentityValueMap();
  const std::string a = Input("ramp", RampSamples(256));
  // The input has no extension to replace, so the program gets the bare name, without ".prg".
  const std::string program = options_.DestText + "ramp";
  EXPECT_EQ(Run(a), Join({Room(),
                          {"Opened file " + a, "File size  : 256", "Raw file", "Opened " + program + " (new file).",
                           "Warning: the packed data holds every byte from 1 to 255, so byte 15 is freed for the end "
                           "marker: 1 byte changed to 14, one value one step away, the largest level change 0 of the "
                           "TED's 16.",
                           "EOF byte: 15", "Finished.", ""}}));
  // In the ramp each value stands at the offset equal to it, so replacing one character at offset
  // 15 with 14 is the whole change expected. The image is built for marker 15, and the same byte
  // closes the file.
  EXPECT_EQ(ReadFileBytes(program), PlayerImage(8, conversions_, 15, options_) +
                                        std::string(RampSamples(256)).replace(15, 1, 1, '\x0E') + Bytes({15}));
}

TEST_F(ConvertCommandTest, HighestFreeValueBecomesMarker) {
  options_.Kind = OutputKind::Program;
  conversions_.ValueMap = IdentityValueMap();
  // The ramp of 255 runs from 0 to 254, and the extra 0 fills the input up to 256 samples without
  // using 255.
  const std::string a = Input("a.raw", RampSamples(255) + Bytes({0}));  // every value but 255
  EXPECT_EQ(Run(a)[5], "EOF byte: 255");
  // Overwriting offset 200 with 1 removes the only 200 while 255 stays in use, so the search has
  // to go below the top value to find a free one.
  const std::string b = Input("b.raw", RampSamples(256).replace(200, 1, 1, '\x01'));  // every value but 200
  EXPECT_EQ(Run(b)[5], "EOF byte: 200");
}

TEST_F(ConvertCommandTest, EmptyDataStillWritesEveryKind) {
  // The header states a data length of 0 although 300 sample bytes follow it, so the file converts
  // to no data at all. The three runs then show what each kind writes around nothing.
  const std::string input = Input("empty.wav", WaveFile(ConstantSamples(300, 0), {.DataLengthField = 0}));
  options_.Kind = OutputKind::Data;
  Run(input);
  EXPECT_EQ(ReadFileBytes(options_.DestText + "empty.wav"), "");
  options_.Kind = OutputKind::Source;
  Run(input);
  // With no values there is no line to begin, and only the line end that closes the text is left.
  EXPECT_EQ(ReadFileBytes(options_.DestText + "empty.asm"), "\r\n");
  options_.Kind = OutputKind::Program;
  Run(input);
  // The player is written even without data, directly followed by the marker, which is 255 because
  // no value is in use.
  EXPECT_EQ(ReadFileBytes(options_.DestText + "empty.prg"), PlayerImage(8, conversions_, 255, options_) + "\xFF");
}

// Each byte has its top bit flipped: 0x80 becomes 0x00, 0x7F becomes 0xFF, and the 300 zeros
// become 0x80. The identity map adds no change of its own, so the output shows the flip alone.
TEST_F(ConvertCommandTest, ImpulseSampleIsFlippedBeforeMapping) {
  conversions_.ValueMap = IdentityValueMap();
  const std::string a = Input("a.its", ImpulseSampleFile(Bytes({0x80, 0x00, 0x7F, 0xFF}) + ConstantSamples(300, 0)));
  Run(a);
  EXPECT_EQ(ReadFileBytes(options_.DestText + "a.its"), Bytes({0x00, 0x80, 0xFF, 0x7F}) + ConstantSamples(300, 0x80));
}

}  // namespace

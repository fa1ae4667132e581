#include "main/cli/Cli.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/conversions/ConversionsFile.h"
#include "main/converter/ConvertCommand.h"
#include "main/converter/ConvertOptions.h"
#include "main/core/FileError.h"
#include "main/core/LogSink.h"
#include "main/platform/PathSyntax.h"
#include "main/platform/SystemError.h"
#include "support/CliRun.h"
#include "support/SampleFiles.h"
#include "support/ShellCommand.h"

namespace brasslark {
namespace {

namespace fs = std::filesystem;

using testsupport::CliRun;
using testsupport::RunCliCaptured;

using testsupport::PathExists;
using testsupport::RampSamples;
using testsupport::ReadFileBytes;
using testsupport::WaveFile;
using testsupport::WaveHeader;
using testsupport::WriteFileBytes;

// The length field promises more bytes than the file holds.
WaveHeader ShortWave() {
  WaveHeader header;
  // The tests put 300 samples behind this header, so reading the promised 1000 runs past the end
  // of the file.
  header.DataLengthField = 1000;
  return header;
}

// Sets the rate and leaves the other header fields at their defaults, which describe a valid file.
WaveHeader WaveAt(int32_t rate) {
  WaveHeader header;
  header.SampleRate = rate;
  return header;
}

// Four conversions: two, four and nine levels, and one with an unreadable run
// between two good ones (three values; the middle one never occurs).
const char* const TestIni =
    "Two levels\r\n"
    "128;128\r\n"
    "$90,$98\r\n"
    "\r\n"
    "Four levels\r\n"
    "64;64;64;64\r\n"
    "$90,$92,$94,$96\r\n"
    "\r\n"
    "Nine levels\r\n"
    "28;28;28;28;28;28;28;28;32\r\n"
    "$90,$91,$92,$93,$94,$95,$96,$97,$98\r\n"
    "\r\n"
    "Broken middle\r\n"
    "128;x;128\r\n"
    "$90,$94,$98\r\n";

// The line each Convert press begins with. Packed data keeps 121,344
// samples, 17.52 seconds at speed $80 (886,723.5 / 128 Hz, rounded to 6,928).
// A Plus/4 program of "Two levels" at 1 bit holds the 60,673 bytes from $0FFF
// below $FD00 less its 300-byte image and the end marker: 60,372 bytes of 8
// samples.
const std::string DataRoomLine = "Room: packed data holds 121,344 samples, 17.52 seconds at speed $80 (6,928 Hz).\n";
const std::string ProgramRoomLine =
    "Room: a Plus/4 program at 1 bit holds 482,976 samples, 69.71 seconds at speed $80 (6,928 Hz).\n";

class CliTest : public ::testing::Test {
 protected:
  // The destination has to exist beforehand, because the converter reports a missing folder as an
  // error and does not create it.
  void SetUp() override {
    WriteFileBytes(ini_, TestIni);
    fs::create_directory(dest_);
  }

  // "{ini}", "{dir}" and "{dest}" in an argument stand for this test's paths;
  // "{dir}" and "{dest}" end in "/".
  std::vector<std::string> Expand(const std::vector<std::string>& arguments) const {
    std::vector<std::string> expanded;
    // Taken by value, because the placeholders are replaced in this copy.
    for (std::string argument : arguments) {
      for (const auto& [key, value] : {std::pair<std::string, std::string>{"{ini}", ini_},
                                       {"{dir}", dir_.Path()},
                                       {"{dest}", dest_}}) {
        // Searches from the start again after each replacement, so a placeholder may occur several
        // times. A path that contained its own placeholder would keep this loop from ending.
        for (std::size_t at = argument.find(key); at != std::string::npos;
             at = argument.find(key)) {
          argument.replace(at, key.size(), value);
        }
      }
      expanded.push_back(argument);
    }
    return expanded;
  }

  std::string Path(const std::string& name) const { return dir_ / name; }

  // Declared before the two paths because members are initialised in this order and both are built
  // from it.
  testsupport::TempDir dir_;
  std::string ini_ = dir_ / "convert.ini";
  // Ends in a slash, so tests append a file name to it directly.
  std::string dest_ = dir_ / "out/";
};

// --- the conversion list ---------------------------------------------------

struct ListCase {
  const char* Name;
  std::string Ini;
  std::string Listing;
};

std::string ManyDefinitions(int count) {
  std::string ini;
  for (int i = 1; i <= count; ++i) {
    // One complete definition: the name line, the ranges line, the player-table line and a blank
    // line.
    ini += "Conversion " + std::to_string(i) + "\r\n128;128\r\n$90,$98\r\n\r\n";
  }
  return ini;
}

std::string ManyListing(int count) {
  std::string listing;
  for (int i = 1; i <= count; ++i) {
    listing += std::to_string(i) + "\tConversion " + std::to_string(i) + "\n";
  }
  return listing;
}

// GoogleTest finds this function by the type of its argument and prints the case's name in a
// failure, not the raw bytes of the struct.
void PrintTo(const ListCase& testCase, std::ostream* out) { *out << testCase.Name; }

class ListTest : public CliTest, public ::testing::WithParamInterface<ListCase> {};

// The empty stderr matters as much as the listing: for the file of exactly one hundred definitions
// it shows that the limit's warning does not come one too early.
TEST_P(ListTest, PrintsNumberTabNameLines) {
  WriteFileBytes(ini_, GetParam().Ini);
  const CliRun run = RunCliCaptured({"--list", "--ini", ini_});
  EXPECT_EQ(run.Code, 0);
  EXPECT_EQ(run.Out, GetParam().Listing);
  EXPECT_EQ(run.Err, "");
}

// Together the cases fix how the text is split. A definition is three lines, and blank lines
// before a name are skipped. CR LF and a lone CR end a line. Spaces around a name are kept, as in
// the indented one. In the case of lone line feeds the name includes its last LF, and the listing
// adds one more, hence the two at the end.
INSTANTIATE_TEST_SUITE_P(
    EdgeCaseFiles, ListTest,
    ::testing::Values(
        ListCase{"ThreeDefinitionsBetweenBlankLines",
                 " \t\r\n\r\nAlpha\r\n128;128\r\n$90,$98\r\n\r\n\r\nBeta\r\n64;64;64;64\r\n"
                 "1,2,3,4\r\n\r\n  Gamma indented \r\n256\r\n$90\r\n\t\r\n",
                 "1\tAlpha\n2\tBeta\n3\t  Gamma indented \n"},
        // The second definition ends after its name line and still counts.
        ListCase{"CutShort", "One\r\n128;128\r\n$90,$98\r\nTwo\r\n", "1\tOne\n2\tTwo\n"},
        // An empty line after a name is its ranges line; the line after the
        // player-table line starts the next definition.
        ListCase{"EmptyRangesLine", "One\r\n\r\nTable\r\nTwo\r\n1;255\r\n1,2\r\n",
                 "1\tOne\n2\tTwo\n"},
        // A lone LF does not end a line: the whole text is one name.
        ListCase{"LoneLineFeeds", "A\n128;128\n$90,$98\n", "1\tA\n128;128\n$90,$98\n\n"},
        ListCase{"LoneCarriageReturns", "One\r128;128\r$90,$98\rTwo\r1;255\r1,2\r",
                 "1\tOne\n2\tTwo\n"},
        ListCase{"CtrlZEndsTheText", "One\r\n1;255\r\n1,2\r\n\x1aTwo\r\n1;255\r\n1,2\r\n",
                 "1\tOne\n"},
        ListCase{"Empty", "", ""}, ListCase{"BlankLinesOnly", "  \r\n\t\r\n\r\n", ""},
        ListCase{"ExactlyOneHundred", ManyDefinitions(100), ManyListing(100)}),
    [](const auto& info) { return std::string(info.param.Name); });

// The warning goes to stderr and the exit code stays 0, so stdout holds nothing but list lines
// even when definitions are left out.
TEST_F(CliTest, ListBeyondOneHundredShowsTheFirstHundredAndWarnsOnStderr) {
  WriteFileBytes(ini_, ManyDefinitions(103));
  const CliRun run = RunCliCaptured({"--list", "--ini", ini_});
  EXPECT_EQ(run.Code, 0);
  EXPECT_EQ(run.Out, ManyListing(100));
  EXPECT_EQ(run.Err,
            "Warning: " + ini_ + " holds 103 conversions; only the first 100 are used, 3 ignored.\n");
}

// In a run the loader's warning is a log line like any other, ahead of the
// conversion's own line, as the window's log shows it.
TEST_F(CliTest, RunBeyondOneHundredLogsTheWarningFirst) {
  WriteFileBytes(ini_, ManyDefinitions(101));
  // An absent input is enough here: the warning, the conversion line and the room line are all
  // logged before the file is looked for. Number 100 is the last one that can be used.
  const CliRun run = RunCliCaptured(Expand({"--ini", "{ini}", "-c", "100", "-d", "{dest}", "{dir}absent.wav"}));
  EXPECT_EQ(run.Code, 3);
  EXPECT_EQ(run.Out,
            "Warning: " + ini_ + " holds 101 conversions; only the first 100 are used, 1 ignored.\n"
            "Using conversion #100: 2 values\n" + ProgramRoomLine +
            "Warning: " + Path("absent.wav") + " does not exist.\n");
  EXPECT_EQ(run.Err, "1 of 1 inputs were not converted\n");
  // Definition 101 is in the file but behind the limit, so asking for it is bad usage, and not
  // even the loader's warning may reach stdout.
  const CliRun refused =
      RunCliCaptured(Expand({"--ini", "{ini}", "-c", "101", "-d", "{dest}", "{dir}absent.wav"}));
  EXPECT_EQ(refused.Code, 2);
  EXPECT_EQ(refused.Out, "");
}

// Needs a convert.ini with the shipped content where the default lookup of the test executable
// finds it. The listing of the source folder's file serves as the expected text, so the test need
// not change when the shipped conversions do.
TEST_F(CliTest, ListWithoutIniReadsTheFileBesideTheExecutable) {
  const CliRun shipped = RunCliCaptured({"--list", "--ini", std::string(BRASSLARK_SOURCE_DIR) + "/convert.ini"});
  const CliRun beside = RunCliCaptured({"--list"});
  EXPECT_EQ(beside.Code, 0);
  EXPECT_EQ(beside.Err, "");
  EXPECT_EQ(beside.Out, shipped.Out);
  // Two empty listings would also be equal, so this asks for a first entry. Searching backwards
  // from position 0 can match at the very start alone, which makes it a prefix test.
  EXPECT_EQ(beside.Out.rfind("1\t", 0), 0u) << "the shipped file offers conversions";
}

// A file that cannot be found ends the command with 1 and not 2: the arguments themselves were
// well formed.
TEST_F(CliTest, ListWithMissingFileFailsNamingThePath) {
  const std::string missing = Path("nowhere.ini");
  const CliRun run = RunCliCaptured({"--list", "--ini", missing});
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "File not found: " + missing + "\n");
}

// --- the machine and the end marker -----------------------------------------

// "Two levels" packs 8 samples a byte behind a 300-byte image at 1 bit. The
// C16 holds the 12,289 bytes from $0FFF to $3FFF: 11,988 bytes of data, the
// end marker last. The Plus/4 holds all 100,000 samples: 12,500 bytes.
TEST_F(CliTest, MachineBoundsTheProgram) {
  std::string ramps;
  while (ramps.size() < 100000) ramps += RampSamples(256);
  // Cut to exactly 100,000 samples, which lies between the two machines' room at 1 bit: more than
  // the C16's 95,904 and less than the Plus/4's 482,976.
  WriteFileBytes(Path("in.wav"), WaveFile(ramps.substr(0, 100000), WaveAt(8000)));
  const CliRun c16 = RunCliCaptured(Expand({"--ini", "{ini}", "--machine", "c16", "-d", "{dest}", "{dir}in.wav"}));
  EXPECT_EQ(c16.Code, 0) << c16.Err;
  // The program fills the machine to its last byte: 300 for the image, 11,988 of data and 1 end
  // marker make 12,289.
  EXPECT_EQ(ReadFileBytes(dest_ + "in.prg").size(), 0x4000u - 0x0FFF);
  EXPECT_NE(c16.Out.find("\nRoom: a C16 program at 1 bit holds 95,904 samples, 13.84 seconds at speed $80 "
                         "(6,928 Hz).\n"),
            std::string::npos)
      << c16.Out;
  // Both times are taken at the playing rate: 95,904 / 6,928 is 13.84 seconds and 100,000 / 6,928
  // is 14.43. The 8,000 Hz in the wave header plays no part in them.
  EXPECT_NE(c16.Out.find("\nWarning: a C16 program at 1 bit holds 13.84 of the sample's 14.43 seconds"),
            std::string::npos)
      << c16.Out;

  const CliRun plus4 = RunCliCaptured(Expand({"--ini", "{ini}", "-d", "{dest}", "{dir}in.wav"}));
  EXPECT_EQ(plus4.Code, 0) << plus4.Err;
  // All samples fit, so the size follows from the data: 100,000 / 8 is 12,500 bytes, between the
  // image and the end marker.
  EXPECT_EQ(ReadFileBytes(dest_ + "in.prg").size(), 300u + 12500 + 1);
  EXPECT_EQ(plus4.Out.find("the rest is cut"), std::string::npos) << plus4.Out;
}

// 1-bit noise packs into every byte: a program frees one for its end marker,
// packed data keeps every byte and is told apart in the exit status.
TEST_F(CliTest, DataWithoutAFreeEndMarkerIsNotConverted) {
  // At 1 bit the 100,000 samples become 12,500 bytes, plenty for each byte value to turn up. Both
  // runs read this one file, so they differ in the output kind alone.
  WriteFileBytes(Path("noise.raw"), testsupport::NoiseSamples(100000, 5));
  const CliRun data = RunCliCaptured(Expand({"--ini", "{ini}", "-q", "-k", "data", "-d", "{dest}", "{dir}noise.raw"}));
  EXPECT_EQ(data.Code, 3);
  EXPECT_EQ(data.Out, "");
  EXPECT_EQ(data.Err, "Opened file " + Path("noise.raw") +
                          "\n*** ERROR: Could not find an EOF byte. Default player won't work properly.\n"
                          "1 of 1 inputs were not converted\n");
  // Exit status 3 does not mean that the file is missing here: the packed data is written although
  // no byte is left for the end marker.
  EXPECT_TRUE(PathExists(dest_ + "noise.raw"));

  // The same noise as a program ends with 0. Changing the data to free a byte is reported as a
  // warning, which a quiet run still shows on stderr.
  const CliRun program = RunCliCaptured(Expand({"--ini", "{ini}", "-q", "-d", "{dest}", "{dir}noise.raw"}));
  EXPECT_EQ(program.Code, 0);
  EXPECT_NE(program.Err.find("\nWarning: the packed data holds every byte from 1 to 255, so byte "),
            std::string::npos)
      << program.Err;
}

// --- exit codes ------------------------------------------------------------

struct ExitCase {
  const char* Name;
  std::vector<std::string> Arguments;
  int Code;
};

void PrintTo(const ExitCase& testCase, std::ostream* out) { *out << testCase.Name; }

class ExitCodeTest : public CliTest, public ::testing::WithParamInterface<ExitCase> {};

// Bad usage ends before anything is loaded or converted: no log on stdout,
// a usage message on stderr.
TEST_P(ExitCodeTest, BadUsageIsRefusedWithoutLog) {
  // A good input, so that a refusal can come from nothing but the arguments of the case.
  WriteFileBytes(Path("in.wav"), WaveFile(RampSamples(300), WaveAt(8000)));
  const CliRun run = RunCliCaptured(Expand(GetParam().Arguments));
  EXPECT_EQ(run.Code, GetParam().Code);
  EXPECT_EQ(run.Out, "");
  EXPECT_NE(run.Err, "");
  // The parser's own usage message points to --help, so finding it shows that the refusal was
  // printed in the parser's format.
  EXPECT_NE(run.Err.find("--help"), std::string::npos) << run.Err;
  // This is the file that a run with the default kind would have written.
  EXPECT_FALSE(PathExists(dest_ + "in.prg"));
}

INSTANTIATE_TEST_SUITE_P(
    Usage, ExitCodeTest,
    ::testing::Values(
        ExitCase{"UnknownOption", {"--ini", "{ini}", "--bogus", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"WidthThree", {"--ini", "{ini}", "-b", "3", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"WidthNotANumber", {"--ini", "{ini}", "-b", "x", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"ColourSixteen", {"--ini", "{ini}", "--color", "16", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"ColourNegative", {"--ini", "{ini}", "--color=-1", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"UnknownKind", {"--ini", "{ini}", "-k", "wav", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"UnknownMachine", {"--ini", "{ini}", "--machine", "c64", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"UnknownAsmSyntax",
                 {"--ini", "{ini}", "-k", "asm", "--asm-syntax", "nasm", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"AsmOriginBeyondFFFF",
                 {"--ini", "{ini}", "-k", "asm", "--asm-origin", "$10000", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"AsmOriginNegative",
                 {"--ini", "{ini}", "-k", "asm", "--asm-origin=-1", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"AsmOriginNotANumber",
                 {"--ini", "{ini}", "-k", "asm", "--asm-origin", "top", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"ConversionZero", {"--ini", "{ini}", "-c", "0", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"ConversionBeyondTheFile", {"--ini", "{ini}", "-c", "5", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"ConversionNotANumber", {"--ini", "{ini}", "-c", "one", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"MissingInput", {"--ini", "{ini}", "-d", "{dest}"}, 2},
        ExitCase{"EmptyInput", {"--ini", "{ini}", "-d", "{dest}", ""}, 2},
        ExitCase{"OneFileWithoutDest", {"--ini", "{ini}", "-1", "{dir}in.wav"}, 2},
        // A speed text that holds no number would play at the timer's
        // slowest, 14 Hz: a slip of the keyboard, told before anything is
        // written, in every command that takes a speed.
        ExitCase{"SpeedNotANumber", {"--ini", "{ini}", "-s", "fast", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"SpeedBeyondThirtyTwoBits", {"--ini", "{ini}", "-s", "99999999999", "-d", "{dest}", "{dir}in.wav"}, 2},
        // "--speed=" gives the empty text, which holds no number; the flag or
        // option behind it stays what it is.
        ExitCase{"EmptySpeedTextBeforeAFlag", {"--ini", "{ini}", "--speed=", "-r", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"EmptySpeedTextBeforeAnOption",
                 {"--ini", "{ini}", "--speed=", "--color", "2", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"PrepareSpeedNotANumber", {"prepare", "{dir}in.wav", "-s", "fast", "-o", "{dest}in.prg"}, 2},
        ExitCase{"PreviewSpeedNotANumber",
                 {"preview", "{dir}in.wav", "-c", "1", "--ini", "{ini}", "-s", "x80", "-o", "{dest}in.prg"}, 2},
        ExitCase{"EmptyDest", {"--ini", "{ini}", "-d", "", "{dir}in.wav"}, 2},
        // The narrowest widths that the window's enabled buttons allow:
        // 2 values fit 1 bit, 4 values 2 bits, 9 values 4 bits.
        ExitCase{"FourValuesInOneBit", {"--ini", "{ini}", "-c", "2", "-b", "1", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"NineValuesInTwoBits", {"--ini", "{ini}", "-c", "3", "-b", "2", "-d", "{dest}", "{dir}in.wav"}, 2},
        ExitCase{"NineValuesInOneBit", {"--ini", "{ini}", "-c", "3", "-b", "1", "-d", "{dest}", "{dir}in.wav"}, 2}),
    [](const auto& info) { return std::string(info.param.Name); });

// A syntax of another name is refused with the names there are.
TEST_F(CliTest, UnknownAsmSyntaxIsToldTheSyntaxes) {
  const CliRun run =
      RunCliCaptured(Expand({"--ini", "{ini}", "-k", "asm", "--asm-syntax", "ACME", "-d", "{dest}", "x"}));
  EXPECT_EQ(run.Code, 2);
  EXPECT_EQ(run.Err,
            "--asm-syntax: ACME not in {db,acme,64tass,ca65,dasm,xa}\nRun with --help for more information.\n");
}

struct UnusedSourceCase {
  const char* Name;
  std::vector<std::string> Kind;     // the output kind's arguments
  std::vector<std::string> Source;   // the source options given with them
  const char* Output;                // the first input's output
  std::string Warning;               // empty: none
};

class UnusedSourceOptionsTest : public CliTest, public ::testing::WithParamInterface<UnusedSourceCase> {};

// Source options given with another output kind change nothing, and say so
// once, however many inputs follow.
TEST_P(UnusedSourceOptionsTest, WarnOnceAndChangeNothing) {
  const UnusedSourceCase& c = GetParam();
  WriteFileBytes(Path("a.raw"), RampSamples(300));
  WriteFileBytes(Path("b.raw"), RampSamples(400));
  std::vector<std::string> arguments{"--ini", ini_, "-d", dest_, Path("a.raw"), Path("b.raw")};
  arguments.insert(arguments.begin(), c.Kind.begin(), c.Kind.end());
  const CliRun plain = RunCliCaptured(arguments);
  const std::string plainBytes = ReadFileBytes(dest_ + c.Output);
  arguments.insert(arguments.begin(), c.Source.begin(), c.Source.end());
  const CliRun run = RunCliCaptured(arguments);
  EXPECT_EQ(run.Code, 0);
  const std::string warning = c.Warning.empty() ? "" : "Warning: " + c.Warning + "\n";
  const std::size_t firstLine = plain.Out.find('\n') + 1;
  EXPECT_EQ(run.Out, plain.Out.substr(0, firstLine) + warning + plain.Out.substr(firstLine));
  EXPECT_EQ(ReadFileBytes(dest_ + c.Output), plainBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnusedSourceOptionsTest,
    ::testing::Values(
        UnusedSourceCase{"SyntaxWithAProgram", {}, {"--asm-syntax", "acme"}, "a.prg",
                         "--asm-syntax applies only to source text (--kind asm) and is not used."},
        UnusedSourceCase{"OriginWithData", {"-k", "data"}, {"--asm-origin", "$1000"}, "a.raw",
                         "--asm-origin applies only to source text (--kind asm) and is not used."},
        UnusedSourceCase{"BothWithData", {"-k", "data"}, {"--asm-origin", "0", "--asm-syntax", "db"}, "a.raw",
                         "--asm-syntax and --asm-origin apply only to source text (--kind asm) and are not used."},
        // The default syntax named: no word, and the text as it always was.
        UnusedSourceCase{"DbNamedWithSource", {"-k", "asm"}, {"--asm-syntax", "db"}, "a.asm", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// A blank line holds no definition, so even the default conversion 1 does not exist. The file
// itself could be read, which makes this bad usage with 2, unlike a missing file, which gives 1.
// The message has to name the file, as no argument on the command line looks wrong.
TEST_F(CliTest, EmptyDefinitionsFileOffersNoConversionToUse) {
  WriteFileBytes(ini_, "\r\n");
  WriteFileBytes(Path("in.wav"), WaveFile(RampSamples(300), WaveAt(8000)));
  const CliRun run = RunCliCaptured(Expand({"--ini", "{ini}", "-d", "{dest}", "{dir}in.wav"}));
  EXPECT_EQ(run.Code, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_NE(run.Err.find(ini_), std::string::npos) << run.Err;
}

TEST_F(CliTest, HelpGoesToStdoutAndSucceeds) {
  const CliRun run = RunCliCaptured({"--help"});
  EXPECT_EQ(run.Code, 0);
  EXPECT_EQ(run.Err, "");
  for (const char* option : {"--ini", "--list", "--conversion", "--bits", "--kind", "--dest",
                             "--one-file", "--speed", "--keep-rate", "--color", "--quiet",
                             "INPUT", "Example"}) {
    // The option is added to the failure text because the loop would otherwise not tell which one
    // is missing.
    EXPECT_NE(run.Out.find(option), std::string::npos) << option;
  }
}

TEST_F(CliTest, HelpTellsHowLongASampleMayBe) {
  const CliRun run = RunCliCaptured({"--help"});
  EXPECT_EQ(run.Code, 0);
  for (const char* text : {"--machine", "plus4|c16", "How long a sample may be", "121,344 samples", "Plus/4:",
                           "C16:", "\"Room: \""}) {
    EXPECT_NE(run.Out.find(text), std::string::npos) << text;
  }
}

// The same text and exit code as with --list. Nothing may be on stdout, since without definitions
// there is no conversion line to begin the log with.
TEST_F(CliTest, MissingDefinitionsFileEndsTheCommand) {
  const std::string missing = Path("nowhere.ini");
  const CliRun run = RunCliCaptured(Expand({"--ini", missing, "-d", "{dest}", "{dir}in.wav"}));
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "File not found: " + missing + "\n");
}

TEST_F(CliTest, VersionGoesToStdoutAndSucceeds) {
  const CliRun run = RunCliCaptured({"--version"});
  EXPECT_EQ(run.Code, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out.rfind("brasslark-cli ", 0), 0u) << run.Out;
  // The first line feed is also the last character, so the version is a single complete line.
  EXPECT_EQ(run.Out.find('\n'), run.Out.size() - 1) << run.Out;
}

// --- every input accounted for ---------------------------------------------

struct InputsCase {
  const char* Name;
  std::vector<std::string> Arguments;  // behind --ini, -k data and -d
  int Code;
  std::string Out;  // "{dir}" and "{dest}" stand for the test's paths
  std::string Err;
};

void PrintTo(const InputsCase& testCase, std::ostream* out) { *out << testCase.Name; }

class InputsTest : public CliTest, public ::testing::WithParamInterface<InputsCase> {};

// 256 bytes is the smallest input that gets converted; 255 are refused as too small. The constant
// 0x70 lies below 128, so with "Two levels" every sample becomes 0 and the end marker 255 stays
// free.
const std::string RawInput = testsupport::ConstantSamples(256, 0x70);

// The log of one raw input of 256 bytes converted as data.
std::string Converted(const std::string& name) {
  // Keeps the placeholders, because the case table is built before a test has its folder. Packed
  // data keeps the input's file name, so one name serves for both paths.
  return "Opened file {dir}" + name + "\nFile size  : 256\nRaw file\nOpened {dest}" + name +
         " (new file).\nEOF byte: 255\nFinished.\n\n";
}

// "fLaC" and bytes that hold no FLAC stream.
const std::string FlacWarning =
    "Warning: {dir}song.flac is a FLAC file, but it cannot be decoded: Error : unknown error in flac decoder.\n";

// Writes the same four files for every case, whichever of them the case names. That is why the
// one-character pattern finds a.raw and b.raw and passes over tiny.raw.
TEST_P(InputsTest, EveryInputIsConvertedOrCounted) {
  WriteFileBytes(Path("a.raw"), RawInput);
  WriteFileBytes(Path("b.raw"), RawInput);
  WriteFileBytes(Path("tiny.raw"), RawInput.substr(0, 100));
  WriteFileBytes(Path("song.flac"), "fLaC" + RawInput);
  std::vector<std::string> arguments{"--ini", "{ini}", "-k", "data", "-d", "{dest}"};
  arguments.insert(arguments.end(), GetParam().Arguments.begin(), GetParam().Arguments.end());
  const CliRun run = RunCliCaptured(Expand(arguments));
  // The expected texts go through the same replacement as the arguments, so both sides name the
  // paths of this test.
  const std::vector<std::string> expected = Expand({GetParam().Out, GetParam().Err});
  EXPECT_EQ(run.Code, GetParam().Code);
  EXPECT_EQ(run.Out, expected[0]);
  EXPECT_EQ(run.Err, expected[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, InputsTest,
    ::testing::Values(
        // Each input is a press of its own, and each press begins with its room.
        InputsCase{"EachInTheOrderGiven", {"{dir}b.raw", "{dir}a.raw"}, 0,
                   "Using conversion #1: 2 values\n" + DataRoomLine + Converted("b.raw") + DataRoomLine +
                       Converted("a.raw"),
                   ""},
        // One run converts each input once: a pattern that matches a file
        // converted already does not write its output again.
        InputsCase{"PatternAmongFiles", {"{dir}b.raw", "{dir}?.raw"}, 3,
                   "Using conversion #1: 2 values\n" + DataRoomLine + Converted("b.raw") + DataRoomLine +
                       Converted("a.raw") +
                       "Opened file {dir}b.raw\nFile size  : 256\nRaw file\nWarning: {dir}b.raw was converted "
                       "already in this run (to {dest}b.raw); it is not converted again.\n2 file(s) processed.\n",
                   "1 of 3 inputs were not converted\n"},
        InputsCase{"MissingAmongThree", {"{dir}a.raw", "{dir}absent.raw", "{dir}b.raw"}, 3,
                   "Using conversion #1: 2 values\n" + DataRoomLine + Converted("a.raw") + DataRoomLine +
                       "Warning: {dir}absent.raw does not exist.\n" + DataRoomLine + Converted("b.raw"),
                   "1 of 3 inputs were not converted\n"},
        InputsCase{"FolderAsInput", {"{dest}"}, 3,
                   "Using conversion #1: 2 values\n" + DataRoomLine +
                       "Warning: {dest} is a folder, not a file; name {dest}* to convert the files in it.\n",
                   "1 of 1 inputs were not converted\n"},
        InputsCase{"PatternMatchingNothing", {"{dir}*.wav"}, 3,
                   "Using conversion #1: 2 values\n" + DataRoomLine +
                       "Warning: no file matches {dir}*.wav.\n0 file(s) processed.\n",
                   "1 of 1 inputs were not converted\n"},
        InputsCase{"RefusedAndTooSmall", {"{dir}song.flac", "{dir}a.raw", "{dir}tiny.raw"}, 3,
                   "Using conversion #1: 2 values\n" + DataRoomLine +
                       "Opened file {dir}song.flac\nFile size  : 260\nUnrecognized format. Sorry... :-(\n" +
                       FlacWarning + DataRoomLine + Converted("a.raw") + DataRoomLine +
                       "Opened file {dir}tiny.raw\nFile size  : 100\nFile is too small, conversion cancelled.\n",
                   "2 of 3 inputs were not converted\n"},
        // Quiet: nothing on stdout; each problem on stderr behind the line that
        // names its file, then the count.
        InputsCase{"QuietShowsProblemsOnly", {"-q", "{dir}song.flac", "{dir}a.raw", "{dir}tiny.raw", "{dir}x"}, 3,
                   "",
                   "Opened file {dir}song.flac\nUnrecognized format. Sorry... :-(\n" + FlacWarning +
                       "Opened file {dir}tiny.raw\nFile is too small, conversion cancelled.\n"
                       "Warning: {dir}x does not exist.\n3 of 4 inputs were not converted\n"},
        InputsCase{"QuietAllConverted", {"-q", "{dir}a.raw", "{dir}b.raw"}, 0, "", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- what a new user is told -----------------------------------------------

struct TellCase {
  const char* Name;
  std::vector<std::string> Arguments;  // behind --ini
  int Code;
  // Whole lines of stdout, each there once and in this order; "{dir}" and
  // "{dest}" stand for the test's paths.
  std::vector<std::string> Lines;
  std::vector<std::string> Absent;     // texts that stdout does not hold
};

void PrintTo(const TellCase& testCase, std::ostream* out) { *out << testCase.Name; }

class TellTest : public CliTest, public ::testing::WithParamInterface<TellCase> {};

// Surprising input converts as it always has, with a line that says what
// happened and an exit status that tells it.
TEST_P(TellTest, SaysWhatHappened) {
  WriteFileBytes(Path("notes.wav"), std::string(400, 'x'));
  WriteFileBytes(Path("NOTES.WAV"), std::string(400, 'x'));
  WriteFileBytes(Path("notes.raw"), std::string(400, 'x'));
  WriteFileBytes(Path("tune.raw"), RampSamples(400));
  WaveHeader sixteenBits = WaveAt(22050);
  sixteenBits.BitsPerSample = 16;
  sixteenBits.BlockAlign = 2;
  WriteFileBytes(Path("silence.wav"), WaveFile(std::string(8000, '\0'), sixteenBits));
  std::vector<std::string> arguments{"--ini", "{ini}"};
  arguments.insert(arguments.end(), GetParam().Arguments.begin(), GetParam().Arguments.end());
  const CliRun run = RunCliCaptured(Expand(arguments));
  EXPECT_EQ(run.Code, GetParam().Code) << run.Err;
  const std::string out = "\n" + run.Out;
  std::size_t after = 0;
  for (const std::string& line : Expand(GetParam().Lines)) {
    const std::size_t at = out.find("\n" + line + "\n");
    EXPECT_NE(at, std::string::npos) << line << "\n" << run.Out;
    if (at == std::string::npos) continue;
    EXPECT_GE(at, after) << "out of order: " << line << "\n" << run.Out;
    EXPECT_EQ(out.find("\n" + line + "\n", at + 1), std::string::npos) << "more than once: " << line;
    after = at + 1;
  }
  for (const std::string& text : GetParam().Absent) EXPECT_EQ(run.Out.find(text), std::string::npos) << run.Out;
}

INSTANTIATE_TEST_SUITE_P(
    Surprises, TellTest,
    ::testing::Values(
        // A name that says WAVE on a file without its header.
        TellCase{"TextNamedWave", {"-k", "data", "-d", "{dest}", "{dir}notes.wav"}, 0,
                 {"Raw file", "Warning: {dir}notes.wav holds no WAVE (RIFF) header; it is read as raw 8-bit samples."},
                 {}},
        TellCase{"TextNamedWaveInCapitals", {"-k", "data", "-d", "{dest}", "{dir}NOTES.WAV"}, 0,
                 {"Warning: {dir}NOTES.WAV holds no WAVE (RIFF) header; it is read as raw 8-bit samples."}, {}},
        TellCase{"RawNamedRaw", {"-k", "data", "-d", "{dest}", "{dir}notes.raw"}, 0, {"Raw file"}, {"Warning"}},
        // Digital silence normalised is silence still: no option would
        // raise it, so none is named.
        TellCase{"SilenceWithTheDefaults", {"-c", "3", "-d", "{dest}", "{dir}silence.wav"}, 0,
                 {"Warning: the samples use 1 of the conversion's 9 levels, so the sound plays faint and coarse; the "
                  "recording holds next to no sound, so there is nothing to bring to full scale."},
                 {"--gain", "--no-normalize"}},
        // A warning about the options alone is said once, before the first
        // file.
        TellCase{"SpeedWarningOncePerRun", {"-s", "20", "-d", "{dest}", "{dir}notes.raw", "{dir}tune.raw"}, 0,
                 {"Warning: speed 20 asks for 44,336 Hz; the player gets speed $14, faster than the 1-bit player's "
                  "loop can always go (speed 32 and up): some values come late, and it plays at about 38,238 Hz.",
                  "Opened file {dir}notes.raw", "Opened file {dir}tune.raw"},
                 {}},
        // One run never writes over its own outputs, whether its inputs come
        // as arguments or from a pattern: the first keeps the name.
        TellCase{"SameOutputFromTwoInputs", {"-d", "{dest}", "{dir}notes.raw", "{dir}notes.wav"}, 3,
                 {"Opened {dest}notes.prg (new file).",
                  "Warning: {dest}notes.prg, the output of {dir}notes.wav, was written for {dir}notes.raw already in "
                  "this run; {dir}notes.wav is not converted."},
                 {}},
        TellCase{"SameOutputWithinAPattern", {"-d", "{dest}", "{dir}notes.*"}, 3,
                 {"Opened {dest}notes.prg (new file).",
                  "Warning: {dest}notes.prg, the output of {dir}notes.wav, was written for {dir}notes.raw already in "
                  "this run; {dir}notes.wav is not converted.",
                  "2 file(s) processed."},
                 {}},
        TellCase{"SameInputTwice", {"-d", "{dest}", "{dir}tune.raw", "{dir}tune.raw"}, 3,
                 {"Opened {dest}tune.prg (new file).",
                  "Warning: {dir}tune.raw was converted already in this run (to {dest}tune.prg); it is not converted "
                  "again."},
                 {}},
        // Appending is what the common file is for.
        TellCase{"CommonFileTakesBoth", {"-k", "data", "-1", "-d", "{dest}all.bin", "{dir}notes.raw", "{dir}notes.wav"},
                 0, {"Writing to {dest}all.bin (new file).", "Writing to {dest}all.bin (append)."},
                 {"is not converted"}},
        // Programs back to back: the machine runs only the first. Said once.
        TellCase{"ProgramsBackToBack",
                 {"-1", "-d", "{dest}both.prg", "{dir}notes.raw", "{dir}tune.raw", "{dir}notes.wav"}, 0,
                 {"Warning: {dest}both.prg now holds more than one program, but the machine loads and runs only the "
                  "first of them; convert without All into 1 file (--one-file) to get a program for each input.",
                  "Opened file {dir}notes.wav"},
                 {}},
        TellCase{"DataBackToBack", {"-k", "data", "-1", "-d", "{dest}both.bin", "{dir}notes.raw", "{dir}tune.raw"}, 0,
                 {}, {"more than one program"}},
        // Without a destination each output goes beside its input; a
        // destination that names no folder begins every output's name.
        TellCase{"BesideTheInput", {"{dir}tune.raw"}, 0, {"Opened {dir}tune.prg (new file)."}, {"Warning"}},
        TellCase{"DataBesideItsInputIsItsInput", {"-k", "data", "{dir}tune.raw"}, 3,
                 {"Warning: the output {dir}tune.raw is this input file itself; it is not converted. Name a "
                  "destination folder (--dest) to convert it there."},
                 {}},
        TellCase{"DestinationAsAPrefix", {"-d", "{dir}take-", "{dir}tune.raw"}, 0,
                 {"Warning: the destination {dir}take- names no folder, so every output's name begins with it "
                  "({dir}take- followed by the input's name); to write into a folder, name one that exists.",
                  "Opened file {dir}tune.raw", "Opened {dir}take-tune.prg (new file)."},
                 {}},
        TellCase{"ExistingFolderWithoutItsSlash", {"-d", "{dir}out", "{dir}tune.raw"}, 0,
                 {"Opened {dest}tune.prg (new file)."}, {"Warning"}},
        TellCase{"SpeedWarningOncePerPattern", {"-s", "300", "-d", "{dest}", "{dir}*.raw"}, 0,
                 {"Warning: speed 300 does not fit in the timer's byte; the player gets speed $2C and plays at "
                  "20,153 Hz.",
                  "Opened file {dir}notes.raw", "Opened file {dir}tune.raw"},
                 {}},
        TellCase{"SilenceAtItsOwnLevel", {"-c", "3", "--no-normalize", "-d", "{dest}", "{dir}silence.wav"}, 0,
                 {"Warning: the samples use 1 of the conversion's 9 levels, so the sound plays faint and coarse; "
                  "convert it without --gain or --no-normalize, so that its loudest peak is brought to full scale."},
                 {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Two inputs in different folders whose outputs differ only in case: one
// output where the system's names ignore case (the second would replace the
// first), two where they keep case apart.
TEST_F(CliTest, OutputNamesDifferingOnlyInCaseAreOneOutputWhereCaseIsIgnored) {
  fs::create_directory(Path("one"));
  fs::create_directory(Path("two"));
  WriteFileBytes(Path("one/Kick.raw"), RawInput);
  WriteFileBytes(Path("two/kick.raw"), RawInput);
  const CliRun run = RunCliCaptured(
      Expand({"--ini", "{ini}", "-k", "data", "-d", "{dest}", "{dir}one/Kick.raw", "{dir}two/kick.raw"}));
  if (platform::SameFileName("Kick.raw", "kick.raw")) {
    const std::string warning = "Warning: " + dest_ + "kick.raw, the output of " + Path("two/kick.raw") +
                                ", was written for " + Path("one/Kick.raw") + " already in this run; " +
                                Path("two/kick.raw") + " is not converted.\n";
    EXPECT_EQ(run.Code, 3);
    EXPECT_NE(run.Out.find(warning), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find("Opened " + dest_ + "kick.raw"), std::string::npos) << run.Out;
  } else {
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_NE(run.Out.find("Opened " + dest_ + "Kick.raw (new file).\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Opened " + dest_ + "kick.raw (new file).\n"), std::string::npos) << run.Out;
  }
}

// --- conversions -----------------------------------------------------------

TEST_F(CliTest, ConvertsOneWaveFileLineForLineAndByteForByte) {
  // The log gives 344 bytes for the file: 300 samples behind a 44-byte wave header.
  const std::string samples = RampSamples(300);
  WriteFileBytes(Path("ramp.wav"), WaveFile(samples, WaveAt(8000)));
  const CliRun run =
      RunCliCaptured(Expand({"--ini", "{ini}", "-k", "data", "-b", "8", "-d", "{dest}", "{dir}ramp.wav"}));
  EXPECT_EQ(run.Code, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, "Using conversion #1: 2 values\n" + DataRoomLine +
                     "Opened file " + Path("ramp.wav") + "\n"
                     "File size  : 344\n"
                     "File format: Wave (8,000 Hz)\n"
                     "Opened " + (dest_ + "ramp.wav") + " (new file).\n"
                     "EOF byte: 255\n"
                     "Finished.\n"
                     "\n");
  // Two levels: sample bytes 0..127 give 0, 128..255 give 1, one per byte.
  std::string expected;
  // The cast comes first because char may be signed: a sample of 200 would compare as -56 and land
  // on the wrong level.
  for (char sample : samples) expected += static_cast<char>(static_cast<uint8_t>(sample) >= 128);
  EXPECT_EQ(ReadFileBytes(dest_ + "ramp.wav"), expected);
}

TEST_F(CliTest, PacksEightValuesPerByteAtTheDefaultWidth) {
  // 37 groups of eight samples whose values are 1,0,0,0,0,0,0,1: each packs
  // into $81 with the first sample in the lowest bit.
  std::string samples;
  // The length 8 is passed because the text holds zero bytes, and a string built without it would
  // end at the first one. $C8 is 200, on the upper level, and 0 is on the lower. The 37 groups
  // make 296 samples, above the 256 that a file needs to be converted.
  for (int group = 0; group < 37; ++group) samples += std::string("\xC8\0\0\0\0\0\0\xC8", 8);
  WriteFileBytes(Path("clicks.raw"), samples);
  const CliRun run = RunCliCaptured(Expand({"--ini", "{ini}", "-k", "data", "-d", "{dest}", "{dir}clicks.raw"}));
  EXPECT_EQ(run.Code, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, "Using conversion #1: 2 values\n" + DataRoomLine +
                     "Opened file " + Path("clicks.raw") + "\n"
                     "File size  : 296\n"
                     "Raw file\n"
                     "Opened " + (dest_ + "clicks.raw") + " (new file).\n"
                     "EOF byte: 255\n"
                     "Finished.\n"
                     "\n");
  EXPECT_EQ(ReadFileBytes(dest_ + "clicks.raw"), std::string(37, '\x81'));
}

TEST_F(CliTest, PatternConvertsEveryMatchAndCountsThem) {
  // A folder of its own keeps the pattern from matching other files of the test.
  fs::create_directory(Path("kit"));
  WriteFileBytes(Path("kit/kick.wav"), WaveFile(RampSamples(400), WaveAt(11025)));
  const CliRun run = RunCliCaptured(Expand({"--ini", "{ini}", "-k", "asm", "-d", "{dest}", "{dir}kit/*.wav"}));
  EXPECT_EQ(run.Code, 0);
  EXPECT_EQ(run.Err, "");
  const std::string tail = "1 file(s) processed.\n";
  // Stops the test when the log is too short; the subtraction below would otherwise wrap around
  // and substr would throw.
  ASSERT_GE(run.Out.size(), tail.size());
  EXPECT_EQ(run.Out.substr(run.Out.size() - tail.size()), tail);
  // Source output replaces the ending .wav with .asm, unlike packed data, which keeps the name.
  EXPECT_NE(run.Out.find("Opened " + (dest_ + "kick.asm") + " (new file).\n"),
            std::string::npos)
      << run.Out;
  EXPECT_TRUE(PathExists(dest_ + "kick.asm"));
}

// Conversion 4 has x as its middle run. The text about it arrives as a message and not as a log
// line, so it is on stderr even without -q. The conversion still counts three values, and the
// input counts as converted.
TEST_F(CliTest, UnreadableRunIsAMessageOnStderrAndTheRunGoesOn) {
  WriteFileBytes(Path("ramp.wav"), WaveFile(RampSamples(300), WaveAt(8000)));
  const CliRun run = RunCliCaptured(Expand(
      {"--ini", "{ini}", "-c", "4", "-k", "data", "-b", "8", "-d", "{dest}", "{dir}ramp.wav"}));
  EXPECT_EQ(run.Code, 0);
  EXPECT_EQ(run.Err, "Could not evaluate: \"x\"\n");
  EXPECT_EQ(run.Out.rfind("Using conversion #4: 3 values\n" + DataRoomLine + "Opened file ", 0), 0u) << run.Out;
  // The 11 characters are "Finished." and two line feeds.
  EXPECT_EQ(run.Out.substr(run.Out.size() - 11), "Finished.\n\n");
  EXPECT_TRUE(PathExists(dest_ + "ramp.wav"));
}

TEST_F(CliTest, QuietWritesTheOutputWithoutLogButKeepsMessages) {
  WriteFileBytes(Path("ramp.wav"), WaveFile(RampSamples(300), WaveAt(8000)));
  const CliRun run = RunCliCaptured(Expand({"--ini", "{ini}", "-q", "-c", "4", "-d", "{dest}", "{dir}ramp.wav"}));
  EXPECT_EQ(run.Code, 0);
  EXPECT_EQ(run.Out, "");
  // The message about the run comes first because it belongs to the conversion and not to a file.
  // The file's line then appears on account of the warning behind it. The 2.5 semitones are 12
  // times the binary logarithm of 8,000 / 6,928, which is 2.49.
  EXPECT_EQ(run.Err, "Could not evaluate: \"x\"\n"
                     "Opened file " + Path("ramp.wav") + "\n"
                     "Warning: the sample's rate is 8,000 Hz, but speed $80 plays it at 6,928 Hz, 2.5 semitones "
                     "lower; keep the sample's speed (\"Keep sample's speed\", --keep-rate) to play it at its own "
                     "rate.\n");
  EXPECT_TRUE(PathExists(dest_ + "ramp.prg"));
}

TEST_F(CliTest, FailingFileOperationEndsWithItsTextAndKeepsTheLog) {
  WriteFileBytes(Path("short.wav"), WaveFile(RampSamples(300), ShortWave()));
  const CliRun run = RunCliCaptured(Expand({"--ini", "{ini}", "-d", "{dest}", "{dir}short.wav"}));
  EXPECT_EQ(run.Code, 1);
  // Lines logged before the failure stay on stdout, and the closing line counts no finished file:
  // the error struck in the first one.
  EXPECT_EQ(run.Out, "Using conversion #1: 2 values\n" + ProgramRoomLine +
                     "Opened file " + Path("short.wav") + "\n"
                     "File size  : 344\n"
                     "File format: Wave (8,000 Hz)\n"
                     "Stopped by an error after 0 of 1 file(s).\n");
  EXPECT_NE(run.Err.find("Read beyond end of file"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.back(), '\n');
  // The failed input must leave no program behind, not even a part of one.
  EXPECT_FALSE(PathExists(dest_ + "short.prg"));
}

// An input that is there but cannot be opened ends the command with its own
// cause, as any failing file operation does; only an input with nothing at
// its path "does not exist". Named directly or matched by a pattern alike.
struct InputCauseCase {
  const char* Name;
  std::string Input;      // as named on the command line, in {dir}
  std::string Opened;     // the path the error names, in {dir}
  bool NeedsLinks;        // made of symbolic links, which not every system lets a user make
  platform::Cause Cause;  // None: a missing input, counted as not converted
};

void PrintTo(const InputCauseCase& testCase, std::ostream* out) { *out << testCase.Name; }

class InputCauseTest : public CliTest, public ::testing::WithParamInterface<InputCauseCase> {};

// Longer than any file system keeps for one name (255).
const std::string LongName = std::string(300, 'n') + ".raw";

TEST_P(InputCauseTest, NamesWhyTheInputCannotBeOpened) {
  const InputCauseCase& c = GetParam();
  // A link that leads to itself, and one to nothing.
  std::error_code error;
  fs::create_symlink("loop", Path("loop"), error);
  if (!error) fs::create_symlink("nowhere", Path("dangling"), error);
  if (c.NeedsLinks && error) GTEST_SKIP() << "this system does not let the user make symbolic links";
  const CliRun run = RunCliCaptured(Expand({"--ini", "{ini}", "-k", "data", "-d", "{dest}", "{dir}" + c.Input}));
  if (c.Cause == platform::Cause::None) {
    EXPECT_EQ(run.Code, 3);
    EXPECT_NE(run.Out.find("Warning: " + Path(c.Opened) + " does not exist.\n"), std::string::npos) << run.Out;
    return;
  }
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(run.Err, FileErrorReason(platform::SystemError::Of(c.Cause)) + ": " + Path(c.Opened) + "\n");
  EXPECT_TRUE(run.Out.ends_with("Stopped by an error after 0 of 1 file(s).\n")) << run.Out;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, InputCauseTest,
    ::testing::Values(InputCauseCase{"LinkLoop", "loop", "loop", true, platform::Cause::TooManyLinks},
                      InputCauseCase{"LinkLoopMatchedByPattern", "lo*", "loop", true, platform::Cause::TooManyLinks},
                      InputCauseCase{"NameTooLong", LongName, LongName, false, platform::Cause::NameTooLong},
                      InputCauseCase{"DanglingLink", "dangling", "dangling", true, platform::Cause::None}),
    [](const auto& info) { return std::string(info.param.Name); });

// The last log line says how far the whole command line got: files of the
// inputs before, of the input that failed, and of those after it. The error
// itself is all there is on stderr; quiet, the line goes there too, behind
// the file it is about and ahead of the error.
TEST_F(CliTest, ErrorSaysHowFarTheCommandGot) {
  for (const char* name : {"a.raw", "b.raw", "later/c.raw", "later/d.raw"}) {
    // Creates the folder later for the last two names; for the first two the parent is the test's
    // own folder, which is already there.
    fs::create_directories(fs::path(Path(name)).parent_path());
    WriteFileBytes(Path(name), std::string(300, '\x80'));
  }
  WriteFileBytes(Path("short.wav"), WaveFile(RampSamples(300), ShortWave()));
  // Four inputs but five files, since the pattern stands for two. The error in the third file
  // gives "2 of 5", which needs the files of the pattern counted although its turn did not come.
  const std::vector<std::string> arguments = {"--ini", "{ini}", "-d", "{dest}", "{dir}a.raw", "{dir}b.raw",
                                              "{dir}short.wav", "{dir}later/*.raw"};
  const std::string error = "Read beyond end of file: " + Path("short.wav") + "\n";

  const CliRun run = RunCliCaptured(Expand(arguments));
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(run.Err, error);
  EXPECT_TRUE(run.Out.ends_with("File format: Wave (8,000 Hz)\nStopped by an error after 2 of 5 file(s).\n"))
      << run.Out;

  std::vector<std::string> quiet = Expand(arguments);
  // The flag goes in front of the placeholders' paths, so both runs share the same remaining
  // arguments.
  quiet.insert(quiet.begin(), "-q");
  const CliRun quietRun = RunCliCaptured(quiet);
  EXPECT_EQ(quietRun.Code, 1);
  EXPECT_EQ(quietRun.Out, "");
  // The lines naming a.raw and b.raw do not show: without a problem, each is replaced by the line
  // of the next file.
  EXPECT_EQ(quietRun.Err, "Opened file " + Path("short.wav") + "\nStopped by an error after 2 of 5 file(s).\n" + error);
}

// A missing destination stops the whole command with 1. It is not counted as an unconverted input,
// which would give 3.
TEST_F(CliTest, MissingDestinationFolderIsNamed) {
  WriteFileBytes(Path("a.raw"), std::string(300, '\x80'));
  const CliRun run = RunCliCaptured(Expand({"--ini", "{ini}", "-d", "{dir}missing/", "{dir}a.raw"}));
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(run.Err, "The folder " + Path("missing/") + " does not exist.\n");
  EXPECT_TRUE(run.Out.ends_with("Stopped by an error after 0 of 1 file(s).\n")) << run.Out;
}

TEST_F(CliTest, TooSmallFileIsLoggedAndCounted) {
  // One byte below the smallest size that is converted.
  WriteFileBytes(Path("tiny.raw"), std::string(255, '\x80'));
  const CliRun run = RunCliCaptured(Expand({"--ini", "{ini}", "-d", "{dest}", "{dir}tiny.raw"}));
  EXPECT_EQ(run.Code, 3);
  EXPECT_EQ(run.Out, "Using conversion #1: 2 values\n" + ProgramRoomLine +
                     "Opened file " + Path("tiny.raw") + "\n"
                     "File size  : 255\n"
                     "File is too small, conversion cancelled.\n");
  EXPECT_EQ(run.Err, "1 of 1 inputs were not converted\n");
}

TEST_F(CliTest, FileNamesThatAreNotUtf8PassThrough) {
  if (!testsupport::NamesMayBeAnyBytes()) GTEST_SKIP() << "file names on this system are Unicode, never other bytes";
  const std::string name = "caf\xE9\xFF.raw";
  WriteFileBytes(Path(name), RampSamples(256));
  const CliRun run = RunCliCaptured(Expand({"--ini", "{ini}", "-k", "data", "-d", "{dest}", "{dir}" + name}));
  EXPECT_EQ(run.Code, 0);
  EXPECT_NE(run.Out.find("Opened file " + Path(name) + "\n"), std::string::npos) << run.Out;
  EXPECT_TRUE(PathExists(dest_ + name));
}

// --- every option reaches the converter ------------------------------------

struct OptionCase {
  const char* Name;
  std::vector<std::string> Arguments;  // besides --ini, -d and INPUT
  int Conversion;
  ConvertOptions Options;              // DestText filled in by the test
  const char* OutputName;
};

// The options as the command line fills them without further arguments, apart from kind and width.
// The speed text has to be the command's default, or the two logs would differ.
ConvertOptions Options(OutputKind kind, int bits) {
  ConvertOptions options;
  options.Kind = kind;
  options.BitsPerSample = static_cast<StorageWidth>(bits);
  options.SpeedText = "$80";
  return options;
}

// Takes and returns a copy, like the two helpers below, so that calls can be nested around Options
// in the case table.
ConvertOptions WithSpeed(ConvertOptions options, SpeedSource source, std::string text) {
  options.Speed = source;
  options.SpeedText = std::move(text);
  return options;
}

ConvertOptions WithColour(ConvertOptions options, int colour) {
  options.FlashColor = colour;
  return options;
}

ConvertOptions WithSyntax(ConvertOptions options, AsmSyntax syntax, std::optional<uint16_t> origin) {
  options.Syntax = syntax;
  options.AsmOrigin = origin;
  return options;
}

ConvertOptions OneFile(ConvertOptions options) {
  options.OneFile = true;
  return options;
}

void PrintTo(const OptionCase& testCase, std::ostream* out) { *out << testCase.Name; }

class OptionTest : public CliTest, public ::testing::WithParamInterface<OptionCase> {};

// The command line gives the same log and the same bytes as the core run with
// the options the window would hand it.
TEST_P(OptionTest, RunsTheCoreWithTheSameOptions) {
  const OptionCase& option = GetParam();
  WriteFileBytes(Path("ramp.wav"), WaveFile(RampSamples(700), WaveAt(22050)));
  const bool oneFile = option.Options.OneFile;
  const std::string dest = oneFile ? dest_ + "all.bin" : dest_;
  const std::string output = dest_ + option.OutputName;

  ConversionState state;
  CollectingLogSink expectedLog;
  state.Conversions = LoadConversions(ini_, expectedLog);
  state.SelectConversion(option.Conversion, expectedLog);
  ConvertOptions options = option.Options;
  const std::string inputText = Path("ramp.wav");
  options.DestText = dest;
  RunConvertCommand(inputText, options, state, expectedLog);
  const std::string expectedBytes = ReadFileBytes(output);
  std::string expectedOut;
  for (const std::string& line : expectedLog.lines) expectedOut += line + "\n";
  fs::remove(output);

  std::vector<std::string> arguments{"--ini", ini_, "-d", dest, Path("ramp.wav")};
  arguments.insert(arguments.begin(), option.Arguments.begin(), option.Arguments.end());
  const CliRun run = RunCliCaptured(arguments);
  EXPECT_EQ(run.Code, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, expectedOut);
  EXPECT_FALSE(expectedBytes.empty());
  EXPECT_EQ(ReadFileBytes(output), expectedBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptionTest,
    ::testing::Values(
        OptionCase{"Defaults", {}, 1, Options(OutputKind::Program, 1), "ramp.prg"},
        OptionCase{"DataAtEightBits", {"-k", "data", "-b", "8"}, 1, Options(OutputKind::Data, 8), "ramp.wav"},
        OptionCase{"SourceAtFourBits", {"--kind=asm", "--bits=4"}, 1, Options(OutputKind::Source, 4), "ramp.asm"},
        OptionCase{"FourLevelsAtTheirNarrowestWidth", {"-c", "2"}, 2, Options(OutputKind::Program, 2), "ramp.prg"},
        OptionCase{"NineLevelsWider", {"--conversion", "3", "-b", "8"}, 3, Options(OutputKind::Program, 8), "ramp.prg"},
        OptionCase{"SpeedText", {"-s", "200"}, 1,
                   WithSpeed(Options(OutputKind::Program, 1), SpeedSource::SpeedText, "200"), "ramp.prg"},
        OptionCase{"KeepRate", {"-r"}, 1,
                   WithSpeed(Options(OutputKind::Program, 1), SpeedSource::SampleRate, "$80"), "ramp.prg"},
        OptionCase{"Colour", {"--color", "2"}, 1, WithColour(Options(OutputKind::Program, 1), 2), "ramp.prg"},
        // Every form of number the speed box reads: blanks around it, commas.
        OptionCase{"SpeedTextAsTheBoxReadsIt", {"-s", " 2,00 "}, 1,
                   WithSpeed(Options(OutputKind::Program, 1), SpeedSource::SpeedText, " 2,00 "), "ramp.prg"},
        OptionCase{"OneFile", {"-1", "-k", "data"}, 1, OneFile(Options(OutputKind::Data, 1)), "all.bin"},
        OptionCase{"SourceForCa65", {"-k", "asm", "--asm-syntax", "ca65"}, 1,
                   WithSyntax(Options(OutputKind::Source, 1), AsmSyntax::Ca65, std::nullopt), "ramp.asm"},
        OptionCase{"SourceForXaWithAnOrigin", {"-k", "asm", "--asm-syntax=xa", "--asm-origin", "$C000"}, 1,
                   WithSyntax(Options(OutputKind::Source, 1), AsmSyntax::Xa, 0xC000), "ramp.asm"},
        OptionCase{"DbWithADecimalOrigin", {"-k", "asm", "--asm-origin", "4096"}, 1,
                   WithSyntax(Options(OutputKind::Source, 1), AsmSyntax::Db, 0x1000), "ramp.asm"},
        OptionCase{"CommonSourceForAcme", {"-1", "-k", "asm", "--asm-syntax", "acme", "--asm-origin", "0x2000"}, 1,
                   OneFile(WithSyntax(Options(OutputKind::Source, 1), AsmSyntax::Acme, 0x2000)), "all.bin"},
        OptionCase{"AllAtOnce", {"-1", "-c", "2", "-b", "4", "-s", "$40", "--color", "15"}, 2,
                   WithColour(OneFile(WithSpeed(Options(OutputKind::Program, 4), SpeedSource::SpeedText, "$40")), 15),
                   "all.bin"}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- the built program -----------------------------------------------------

int ExitStatusOf(const std::string& command) { return testsupport::ShellExitStatus(command); }

TEST_F(CliTest, BuiltProgramReportsItsExitCodes) {
  using testsupport::ShellCommandLine;
  const std::string program = BRASSLARK_CLI_PATH;
  const std::string quiet = " >" + testsupport::NullDevice() + " 2>&1";
  const std::string help = Path("help.txt");
  EXPECT_EQ(ExitStatusOf(ShellCommandLine({program, "--help"}) + " >" + ShellCommandLine({help}) + " 2>&1"), 0);
  EXPECT_NE(ReadFileBytes(help).find("--dest"), std::string::npos);
  EXPECT_EQ(ExitStatusOf(ShellCommandLine({program, "-b", "3", "-d", "x", "y"}) + quiet), 2);
  EXPECT_EQ(ExitStatusOf(ShellCommandLine({program, "--ini", ini_, "-d", dest_, Path("absent")}) + quiet), 3);
  EXPECT_EQ(ExitStatusOf(ShellCommandLine({program, "--list", "--ini", Path("nowhere.ini")}) + quiet), 1);
  WriteFileBytes(Path("ramp.wav"), WaveFile(RampSamples(300), WaveAt(8000)));
  const std::string log = Path("log.txt");
  EXPECT_EQ(ExitStatusOf(ShellCommandLine({program, "--ini", ini_, "-d", dest_ + "/", Path("ramp.wav")}) + " >" +
                         ShellCommandLine({log})),
            0);
  EXPECT_EQ(ReadFileBytes(log).rfind("Using conversion #1: 2 values\n" + ProgramRoomLine + "Opened file ", 0), 0u);
  EXPECT_TRUE(PathExists(dest_ + "ramp.prg"));
}

// A log that cannot be written is a failure, even though the output is.
TEST_F(CliTest, BuiltProgramFailsWhenItsLogCannotBeWritten) {
  if (!PathExists("/dev/full")) GTEST_SKIP() << "this system has no device that is always full (/dev/full)";
  WriteFileBytes(Path("ramp.wav"), WaveFile(RampSamples(300), WaveAt(8000)));
  EXPECT_EQ(ExitStatusOf(testsupport::ShellCommandLine({BRASSLARK_CLI_PATH, "--ini", ini_, "-d", dest_,
                                                        Path("ramp.wav")}) +
                         " >/dev/full 2>" + testsupport::NullDevice()),
            1);
}

}  // namespace
}  // namespace brasslark

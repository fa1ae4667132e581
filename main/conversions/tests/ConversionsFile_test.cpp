/*
 * Pins down how definitions-file text becomes a list of conversions and where that file is looked
 * for. Tables of cases feed text to ParseConversions and compare whole definitions, and a second
 * table hands each parsed ranges line on to ConversionState::SelectConversion, so that the
 * parser's count and the logged count are held together. The remaining tests cover the limit on
 * definitions, very large or random input, loading from disk, and the choice between the two
 * possible folders. A CollectingLogSink in each parsing test catches what would be logged, and the
 * tests that write files do so in a temporary folder.
 */
#include "main/conversions/ConversionsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/core/FileError.h"
#include "support/SampleFiles.h"

namespace brasslark {

// GoogleTest finds this by argument-dependent lookup, so it stands in brasslark itself and not in
// the unnamed namespace below. PrintToString quotes and escapes the strings, which keeps CR, LF
// and NUL bytes visible in a failure message.
void PrintTo(const TConversion& conversion, std::ostream* out) {
  *out << "{" << testing::PrintToString(conversion.Name) << ", " << testing::PrintToString(conversion.Ranges) << ", "
       << testing::PrintToString(conversion.PlayerTable) << ", " << conversion.ValueCount << "}";
}

namespace {

using namespace std::string_literals;

// Name, ranges line, player-table line and ValueCount, in the order the
// fields of a definition are written.
struct ExpectedConversion {
  std::string Name;
  std::string Ranges;
  std::string PlayerTable;
  int32_t ValueCount;

  // Moves ValueCount from last to second place, where TConversion has it. Ranges and PlayerTable
  // are both strings, so swapping them here would still compile.
  operator TConversion() const { return TConversion{Name, ValueCount, Ranges, PlayerTable}; }
};

// Text is a std::string and not a C string because some cases contain NUL bytes, which a plain
// literal would be cut off at.
struct ParseCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* Label;
  std::string Text;
  std::vector<ExpectedConversion> Expected;
};

// Keeps failure output to the label instead of the whole text and its expected definitions.
void PrintTo(const ParseCase& parseCase, std::ostream* out) { *out << parseCase.Label; }

class ParseConversionsTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseConversionsTest, YieldsTheDefinitionsInFileOrder) {
  CollectingLogSink sink;
  std::vector<TConversion> conversions = ParseConversions(GetParam().Text, sink);
  // Must stop the test on a mismatch, because the loop below uses the same index for both vectors.
  ASSERT_EQ(conversions.size(), GetParam().Expected.size());
  for (size_t i = 0; i < conversions.size(); ++i) {
    EXPECT_EQ(conversions[i], TConversion(GetParam().Expected[i])) << "definition " << i + 1;
  }
  // None of these texts goes beyond the limit on definitions, and that is the one thing the parser
  // warns about; a definition cut short is accepted in silence.
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_TRUE(sink.messages.empty());
}

// The "s" suffix keeps text behind a NUL byte. The literal after "12\x1A" is split because a hex
// escape takes in every hex digit that follows, so an adjoining "8" would become part of it. In
// EmptyLineAfterNameIsTheRangesLine the blank line is skipped only where a name is expected: after
// "One" it is the ranges line, giving 0 values, and "$90" becomes the player table. "; comment"
// counts 2, one for the separator and one for the text behind it.
INSTANTIATE_TEST_SUITE_P(
    DefinitionsFileText, ParseConversionsTest,
    testing::Values(
        ParseCase{"ThreeDefinitionsWithCrLf",
                  "One\r\n128;128\r\n$90,$98\r\n\r\nTwo\r\n64;64;64;64\r\n1,2,3,4\r\n\r\nThree\r\n256\r\n$B8\r\n",
                  {{"One", "128;128", "$90,$98", 2}, {"Two", "64;64;64;64", "1,2,3,4", 4}, {"Three", "256", "$B8", 1}}},
        ParseCase{"DefinitionsNeedNoBlankLineBetweenThem",
                  "One\r\n256\r\n1\r\nTwo\r\n256\r\n2",
                  {{"One", "256", "1", 1}, {"Two", "256", "2", 1}}},
        ParseCase{"LoneCrEndsALine", "One\r256\r1\r", {{"One", "256", "1", 1}}},
        ParseCase{"BlankLinesOfBlanksAndTabsAroundAreSkipped",
                  "\r\n  \r\n\t \t\r\nOne\r\n256\r\n1\r\n \r\n\t\r\n\r\n",
                  {{"One", "256", "1", 1}}},
        ParseCase{"ControlBytesCountAsBlank", "\x01\x1F \t\r\n\0\r\nOne\r\n256\r\n1\r\n"s, {{"One", "256", "1", 1}}},
        ParseCase{"DeleteIsNoWhiteSpace", "\x7F\r\n256\r\n1\r\n", {{"\x7F", "256", "1", 1}}},
        ParseCase{"NameKeepsItsWhiteSpace", "   Indented\t\r\n256\r\n1\r\n", {{"   Indented\t", "256", "1", 1}}},
        ParseCase{"EmptyLineAfterNameIsTheRangesLine",
                  "One\r\n\r\n$90\r\nTwo\r\n256\r\n1\r\n",
                  {{"One", "", "$90", 0}, {"Two", "256", "1", 1}}},
        ParseCase{"EndsWithoutPlayerTableLine", "One\r\n128;128\r\n", {{"One", "128;128", "", 2}}},
        ParseCase{"EndsWithoutPlayerTableLineOrLineEnd", "One\r\n128;128", {{"One", "128;128", "", 2}}},
        ParseCase{"EndsRightAfterName", "One\r\n", {{"One", "", "", 0}}},
        ParseCase{"LoneLfStaysInsideTheLine",
                  "One\n128;128\n$90,$98\n",
                  {{"One\n128;128\n$90,$98\n", "", "", 0}}},
        ParseCase{"LfBeforeCrStaysInTheLine", "One\n\r256\r\n1\r\n", {{"One\n", "256", "1", 1}}},
        ParseCase{"CtrlZEndsTheText", "One\r\n256\r\n1\r\n\x1ATwo\r\n256\r\n2\r\n", {{"One", "256", "1", 1}}},
        ParseCase{"CtrlZInsideADefinitionCutsItShort", "One\r\n12\x1A" "8;128\r\n1\r\n", {{"One", "12", "", 1}}},
        ParseCase{"NulBytesAreOrdinaryBytes", "O\0e\r\n256\0\r\n1\r\n"s, {{"O\0e"s, "256\0"s, "1", 1}}},
        ParseCase{"RangesLineMayBeBlank", "One\r\n \r\n1\r\n", {{"One", " ", "1", 1}}},
        ParseCase{"PlayerTableLineMayBeBlank", "One\r\n256\r\n\r\nTwo\r\n256\r\n2\r\n",
                  {{"One", "256", "", 1}, {"Two", "256", "2", 1}}},
        ParseCase{"AnyNonBlankLineIsAName", "[section]\r\n; comment\r\nkey=value\r\n",
                  {{"[section]", "; comment", "key=value", 2}}},
        ParseCase{"EmptyText", "", {}},
        ParseCase{"OnlyBlankLines", "\r\n \r\n\t\r\n", {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.Label); });

struct ValueCountCase {
  const char* Name;
  const char* Ranges;
  int32_t ValueCount;
};

class ValueCountTest : public testing::TestWithParam<ValueCountCase> {};

// The player program lays out its tables by ValueCount; the log line and the
// storage width count the values of the same line, and the two agree.
TEST_P(ValueCountTest, PlayerCountsTheValuesTheLogCounts) {
  CollectingLogSink sink;
  ConversionState state;
  // The ranges text is placed on the second line, between a name and a player table, since the
  // parser knows the lines by position alone.
  state.Conversions = ParseConversions("Name\r\n"s + GetParam().Ranges + "\r\n1\r\n", sink);
  ASSERT_EQ(state.Conversions.size(), 1u);
  EXPECT_EQ(state.Conversions[0].ValueCount, GetParam().ValueCount);
  // Selection is 1-based, so conversion 1 is the entry read as Conversions[0] above.
  state.SelectConversion(1, sink);
  // Only the first logged line is compared; at() throws if nothing was logged, where [] would read
  // out of bounds.
  EXPECT_EQ(sink.lines.at(0), "Using conversion #1: " + std::to_string(GetParam().ValueCount) + " values");
}

// Each ";" counts one, and text behind the last one counts if it is not blank: "128;128; " gives 2
// and ";8" gives 1 + 1 = 2. Without a separator any non-empty line counts, so three blanks give 1.
INSTANTIATE_TEST_SUITE_P(RangesLines, ValueCountTest,
                         testing::Values(ValueCountCase{"ThreeRanges", "8;8;8", 3},
                                         ValueCountCase{"SeparatorAtTheEnd", "8;8;8;", 3},
                                         ValueCountCase{"OnlyBlanks", "   ", 1},
                                         ValueCountCase{"BlankAfterTheLastSeparator", "128;128; ", 2},
                                         ValueCountCase{"ControlBytesAfterTheLastSeparator", "128;128;\t \x1F", 2},
                                         ValueCountCase{"BlanksAround", " 128;128 ", 2},
                                         ValueCountCase{"LoneSeparator", ";", 1},
                                         ValueCountCase{"SeparatorFirst", ";8", 2},
                                         ValueCountCase{"EmptyRangeBetween", "8;;8", 3},
                                         ValueCountCase{"OnlySeparators", ";;;", 3},
                                         ValueCountCase{"BlankThenSeparator", " ;", 1},
                                         ValueCountCase{"BlankBetweenSeparators", "; ;", 2},
                                         ValueCountCase{"BlankRangeBetween", "8; ;8", 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Writes three lines and a blank one per definition; the numbered names show which definitions
// were kept.
std::string DefinitionsText(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Conversion " + std::to_string(i) + "\r\n256\r\n$98\r\n\r\n";
  return text;
}

// Definitions 101 to 103 are still read line by line, so that they can be counted: 100 + 3 gives
// the 103 in the warning. The first and last names prove that the surplus is cut from the end. The
// file name comes from the default argument.
TEST(ParseConversions, KeepsTheFirstHundredAndWarnsAboutTheRest) {
  CollectingLogSink sink;
  std::vector<TConversion> conversions = ParseConversions(DefinitionsText(103), sink);
  ASSERT_EQ(conversions.size(), 100u);
  EXPECT_EQ(conversions.front().Name, "Conversion 1");
  EXPECT_EQ(conversions.back().Name, "Conversion 100");
  EXPECT_EQ(sink.lines,
            std::vector<std::string>{"Warning: convert.ini holds 103 conversions; only the first 100 are used, 3 ignored."});
}

// The blank line behind the hundredth definition is skipped before the limit is checked, so it
// does not count as an ignored one.
TEST(ParseConversions, ExactlyAHundredNeedNoWarning) {
  CollectingLogSink sink;
  EXPECT_EQ(ParseConversions(DefinitionsText(100), sink).size(), 100u);
  EXPECT_TRUE(sink.lines.empty());
}

// Whatever bytes the file holds, reading it ends, and quickly: nothing in the
// parser may be slower than linear in the text's length.
TEST(ParseConversions, SurvivesHostileText) {
  // The fixed seed yields the same garbage on every run, so a failure can be repeated.
  std::mt19937 random(26);
  std::string garbage(4 << 20, '\0');
  for (char& byte : garbage) byte = static_cast<char>(random() & 0xFF);
  // The order matters: texts[5], the ranges line of separators, is used again below.
  const std::vector<std::string> texts = {
      std::string(10 << 20, 'A'),                        // one 10 MB line
      std::string(10 << 20, ';'),                        // one line of separators
      std::string(10 << 20, '\0'),                       // NUL bytes only
      std::string(10 << 20, '\r'),                       // ten million empty lines
      std::string(10 << 20, '\n'),                       // one line of line feeds
      "Name\r\n" + std::string(10 << 20, ';') + "\r\n",  // a ranges line of separators
      garbage,
  };
  for (const std::string& text : texts) {
    CollectingLogSink sink;
    std::vector<TConversion> conversions = ParseConversions(text, sink);
    EXPECT_LE(conversions.size(), static_cast<size_t>(MaxConversions));
  }
  CollectingLogSink sink;
  std::vector<TConversion> separators = ParseConversions(texts[5], sink);
  ASSERT_EQ(separators.size(), 1u);
  // Nothing follows the last separator, so the count is exactly the 10 << 20 = 10485760
  // separators.
  EXPECT_EQ(separators[0].ValueCount, 10 << 20);
}

TEST(LoadConversions, ReadsTheFileAsBytes) {
  testsupport::TempDir folder;
  const std::string path = folder / "convert.ini";
  // Binary mode keeps the CR LF pairs as written, and the temporary stream is closed at the end of
  // the statement, before the file is read. The \xE9 bytes are not valid UTF-8 here and must come
  // back unchanged; the text behind \x1A must not become a second definition.
  std::ofstream(path, std::ios::binary) << "\xE9t\xE9\r\n128;128\r\n$90,$98\r\n\x1Aignored\r\n";
  CollectingLogSink sink;
  std::vector<TConversion> conversions = LoadConversions(path, sink);
  ASSERT_EQ(conversions.size(), 1u);
  EXPECT_EQ(conversions[0], (TConversion{"\xE9t\xE9", 2, "128;128", "$90,$98"}));
}

TEST(LoadConversions, TooManyDefinitionsWarningNamesTheFileLoaded) {
  testsupport::TempDir folder;
  // Differs from the default name convert.ini, so the check fails if LoadConversions does not pass
  // its path on to the parser.
  const std::string path = folder / "drums.ini";
  std::ofstream(path, std::ios::binary) << DefinitionsText(101);
  CollectingLogSink sink;
  EXPECT_EQ(LoadConversions(path, sink).size(), 100u);
  EXPECT_EQ(sink.lines, std::vector<std::string>{"Warning: " + path +
                                                 " holds 101 conversions; only the first 100 are used, 1 ignored."});
}

TEST(LoadConversions, MissingFileNamesThePathAndTheReason) {
  testsupport::TempDir folder;
  const std::string path = folder / "convert.ini";
  CollectingLogSink sink;
  // Caught by hand instead of with EXPECT_THROW, because the message is checked as well as the
  // type.
  try {
    LoadConversions(path, sink);
    FAIL() << "no error for a missing file";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), "File not found: " + path);
  }
}

TEST(DefaultConversionsPath, LiesBesideTheExecutableWhateverTheCurrentFolder) {
  testsupport::TempDir folder;
  const std::filesystem::path before = std::filesystem::current_path();
  // The current folder belongs to the whole process, so it is put back before the checks and later
  // tests do not inherit it.
  std::filesystem::current_path(folder.Path());
  const std::filesystem::path path = DefaultConversionsPath();
  std::filesystem::current_path(before);
  EXPECT_TRUE(path.is_absolute());
  EXPECT_EQ(path.filename(), "convert.ini");
  // The build copies the shipped file beside every program, this one included.
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
  EXPECT_NE(path.parent_path(), std::filesystem::path(folder.Path()).parent_path());
}

// Where the definitions come from, for an executable in PREFIX/bin: which of
// the two places holds a file decides.
struct LookupCase {
  const char* Label;
  bool Beside;     // PREFIX/bin/convert.ini is a file
  bool Installed;  // PREFIX/share/brasslark/convert.ini is a file
  // Relative to the prefix folder.
  const char* Expected;
};

void PrintTo(const LookupCase& lookupCase, std::ostream* out) { *out << lookupCase.Label; }

class ConversionsPathBesideTest : public testing::TestWithParam<LookupCase> {};

TEST_P(ConversionsPathBesideTest, PrefersTheFileBesideTheExecutable) {
  testsupport::TempDir prefix;
  std::filesystem::create_directories(prefix / "bin");
  // Both folders exist in every case, so only the presence of the files decides.
  std::filesystem::create_directories(prefix / "share/brasslark");
  if (GetParam().Beside) testsupport::WriteFileBytes(prefix / "bin/convert.ini", "beside\r\n");
  if (GetParam().Installed) testsupport::WriteFileBytes(prefix / "share/brasslark/convert.ini", "installed\r\n");
  // The executable's folder may come with or without a closing slash. Paths are normalised before
  // comparing, as the installed one is reached through "../share/brasslark".
  for (const std::string& folder : {prefix / "bin", prefix / "bin/"}) {
    EXPECT_EQ(testsupport::NormalPath(ConversionsPathBeside(folder)), testsupport::NormalPath(prefix / GetParam().Expected))
        << folder;
  }
}

// With neither file present the path beside the executable is expected, so the error for a missing
// file names that place.
INSTANTIATE_TEST_SUITE_P(
    Places, ConversionsPathBesideTest,
    testing::Values(LookupCase{"BuildTree", true, false, "bin/convert.ini"},
                    LookupCase{"Installed", false, true, "share/brasslark/convert.ini"},
                    LookupCase{"BothTheOneBesideWins", true, true, "bin/convert.ini"},
                    LookupCase{"NeitherTheOneBesideIsReportedMissing", false, false, "bin/convert.ini"}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(ConversionsPathBeside, AFolderNamedConvertIniIsPassedOver) {
  testsupport::TempDir prefix;
  // Creates a folder where the file would be, so a lookup that merely asks whether the path exists
  // would wrongly choose it.
  std::filesystem::create_directories(prefix / "bin/convert.ini");
  std::filesystem::create_directories(prefix / "share/brasslark");
  testsupport::WriteFileBytes(prefix / "share/brasslark/convert.ini", "installed\r\n");
  EXPECT_EQ(testsupport::NormalPath(ConversionsPathBeside(prefix / "bin")),
            testsupport::NormalPath(prefix / "share/brasslark/convert.ini"));
}

}  // namespace
}  // namespace brasslark

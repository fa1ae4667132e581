/*
 * Checks how an input's name is turned into the path of its output. One table replaces extensions
 * in whole paths, always with "prg"; a second joins a folder destination, the input's base name
 * and the extension of the output kind. A last test does the same with a name prefix in place of a
 * folder. All of it compares text, so none of the paths needs to exist.
 */
#include <gtest/gtest.h>

#include "main/converter/OutputKinds.h"
#include "main/converter/OutputNames.h"

namespace {

using brasslark::ConvertOptions;
using brasslark::OutputKind;

// Where result equals text, the case states that the name has no extension to replace.
struct ExtensionCase {
  const char* name;
  const char* text;
  const char* result;
};

class WithExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

// The limit counts the characters after the last ".": "aiff" has 4 and is replaced, "abcde" has 5
// and is kept, and none at all, as in "kick.", still counts as an extension.
TEST_P(WithExtensionTest, ReplacesExtensionOfUpToFourCharacters) {
  EXPECT_EQ(brasslark::WithExtension(GetParam().text, "prg"), GetParam().result);
}

// In "/take.2/ab" the text after the "." is "2/ab", four characters, so length alone would let it
// pass and give "/take.prg"; the "/" is what rules it out.
INSTANTIATE_TEST_SUITE_P(
    Names, WithExtensionTest,
    ::testing::Values(ExtensionCase{"ThreeCharacters", "/out/drum.wav", "/out/drum.prg"},
                      ExtensionCase{"SixCharactersKept", "/out/kick.sample", "/out/kick.sample"},
                      ExtensionCase{"FourCharacters", "/out/kick.aiff", "/out/kick.prg"},
                      ExtensionCase{"FiveCharactersKept", "/out/kick.abcde", "/out/kick.abcde"},
                      ExtensionCase{"None", "/out/kick", "/out/kick"},
                      ExtensionCase{"Empty", "/out/kick.", "/out/kick.prg"},
                      // A "." in the folder part never counts, however close to the end.
                      ExtensionCase{"DotInTheFolderTwoCharacterName", "/take.2/ab", "/take.2/ab"},
                      ExtensionCase{"DotInARelativeFolder", "samples.d/in", "samples.d/in"},
                      ExtensionCase{"DotInTheFolderThreeCharacterName", "/take.2/abc", "/take.2/abc"},
                      ExtensionCase{"DotInTheFolderAndTheName", "/take.2/ab.c", "/take.2/ab.prg"},
                      ExtensionCase{"NameIsAnExtension", "/out/.ab", "/out/.prg"},
                      // A short name without "." keeps its name.
                      ExtensionCase{"FourCharacterNameWithoutDot", "abcd", "abcd"},
                      ExtensionCase{"TwoCharacterNameWithoutDot", "ab", "ab"},
                      ExtensionCase{"EmptyText", "", ""},
                      ExtensionCase{"EmptyWithoutFolder", "abc.", "abc.prg"},
                      ExtensionCase{"FiveCharacterNameWithoutDot", "abcde", "abcde"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PathCase {
  const char* name;
  OutputKind kind;
  const char* input;
  const char* path;
};

class OutputPathTest : public ::testing::TestWithParam<PathCase> {};

// The input's folder is dropped before the destination is put in front: "/in/drum.wav" gives
// "/out/" plus "drum.prg" for a program, and plus "drum.wav" for data.
TEST_P(OutputPathTest, DestinationPlusBaseName) {
  const brasslark::Destination folder{brasslark::DestinationKind::Folder, "/out/"};
  EXPECT_EQ(brasslark::OutputPathFor(folder, GetParam().kind, GetParam().input), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OutputPathTest,
    ::testing::Values(PathCase{"Program", OutputKind::Program, "/in/drum.wav", "/out/drum.prg"},
                      PathCase{"Source", OutputKind::Source, "/in/drum.wav", "/out/drum.asm"},
                      PathCase{"DataKeepsTheExtension", OutputKind::Data, "/in/drum.wav", "/out/drum.wav"},
                      PathCase{"InputWithoutFolder", OutputKind::Program, "drum.wav", "/out/drum.prg"},
                      PathCase{"DotInTheInputFolder", OutputKind::Data, "in.d/kick", "/out/kick"},
                      PathCase{"SourceKeepsALongExtension", OutputKind::Source, "/in/kick.sample", "/out/kick.sample"}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is inserted between prefix and name: "/out/x-" and "drum.prg" join to "/out/x-drum.prg".
// An added "/" would turn the prefix into a folder.
TEST(OutputPath, DestinationIsUsedUnchangedAsPrefix) {
  const brasslark::Destination prefix{brasslark::DestinationKind::NamePrefix, "/out/x-"};
  EXPECT_EQ(brasslark::OutputPathFor(prefix, OutputKind::Program, "/in/drum.wav"), "/out/x-drum.prg");
}

}  // namespace

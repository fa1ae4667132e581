#include <gtest/gtest.h>

#include "main/converter/OutputKinds.h"
#include "main/converter/OutputNames.h"

namespace {

using brasslark::ConvertOptions;
using brasslark::OutputKind;

struct ExtensionCase {
  const char* text;
  const char* result;
};

class WithExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(WithExtensionTest, ReplacesExtensionOfUpToFourCharacters) {
  EXPECT_EQ(brasslark::WithExtension(GetParam().text, "prg"), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WithExtensionTest,
    ::testing::Values(ExtensionCase{"/out/drum.wav", "/out/drum.prg"},
                      ExtensionCase{"/out/kick.sample", "/out/kick.sample"},  // six characters: kept
                      ExtensionCase{"/out/kick.aiff", "/out/kick.prg"},
                      ExtensionCase{"/out/kick.abcde", "/out/kick.abcde"},
                      ExtensionCase{"/out/kick", "/out/kick"},
                      ExtensionCase{"/out/kick.", "/out/kick.prg"},
                      // A "." in the folder part never counts, however close to the end.
                      ExtensionCase{"/take.2/ab", "/take.2/ab"},
                      ExtensionCase{"samples.d/in", "samples.d/in"},
                      ExtensionCase{"/take.2/abc", "/take.2/abc"},
                      ExtensionCase{"/take.2/ab.c", "/take.2/ab.prg"},
                      ExtensionCase{"/out/.ab", "/out/.prg"},
                      // A short name without "." keeps its name.
                      ExtensionCase{"abcd", "abcd"},
                      ExtensionCase{"ab", "ab"},
                      ExtensionCase{"", ""},
                      ExtensionCase{"abc.", "abc.prg"},
                      ExtensionCase{"abcde", "abcde"}));

struct PathCase {
  OutputKind kind;
  const char* input;
  const char* path;
};

class OutputPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(OutputPathTest, DestinationPlusBaseName) {
  ConvertOptions options;
  options.DestText = "/out/";
  options.Kind = GetParam().kind;
  EXPECT_EQ(brasslark::OutputPathFor(options, GetParam().input), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OutputPathTest,
    ::testing::Values(PathCase{OutputKind::Program, "/in/drum.wav", "/out/drum.prg"},
                      PathCase{OutputKind::Source, "/in/drum.wav", "/out/drum.asm"},
                      PathCase{OutputKind::Data, "/in/drum.wav", "/out/drum.wav"},
                      PathCase{OutputKind::Program, "drum.wav", "/out/drum.prg"},
                      PathCase{OutputKind::Data, "in.d/kick", "/out/kick"},
                      PathCase{OutputKind::Source, "/in/kick.sample", "/out/kick.sample"}));

TEST(OutputPath, DestinationIsUsedUnchangedAsPrefix) {
  ConvertOptions options;
  options.DestText = "/out/x-";
  options.Kind = OutputKind::Program;
  EXPECT_EQ(brasslark::OutputPathFor(options, "/in/drum.wav"), "/out/x-drum.prg");
}

}  // namespace

// The labels of source text blocks: symbols made from input names, the
// symbols a common file defines already, and one block's labels kept apart
// from another's.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "main/converter/SourceSymbols.h"

namespace brasslark {
namespace {

struct NameCase {
  const char* name;
  std::string baseName;
  std::string symbol;
};

class SymbolOfNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SymbolOfNameTest, MakesASymbolEveryAssemblerTakes) {
  EXPECT_EQ(SymbolOfName(GetParam().baseName), GetParam().symbol);
}

// Only the last extension goes, and a dot at the very front starts none, so ".hidden" keeps its
// letters. A run of other characters becomes one "_", so the two bytes of "\xC3\xA4" give a single
// one. Underscores at the ends fall away, a leading digit gets "sample_" ahead of it, and a name
// with nothing left becomes "sample".
INSTANTIATE_TEST_SUITE_P(
    Names, SymbolOfNameTest,
    ::testing::Values(NameCase{"Plain", "kick.wav", "kick"}, NameCase{"NoExtension", "kick", "kick"},
                      NameCase{"CaseKept", "Snare_2.raw", "Snare_2"},
                      NameCase{"InnerDotsAndBlanks", "my kick.take 2.wav", "my_kick_take_2"},
                      NameCase{"RunsOfOthersOneUnderscore", "a - b.wav", "a_b"},
                      NameCase{"UnderscoresKept", "a__b.wav", "a__b"},
                      // 64tass takes a leading "_" for a local symbol.
                      NameCase{"NoUnderscoreAtTheEnds", "_kick!.wav", "kick"},
                      NameCase{"DigitsFirst", "808.wav", "sample_808"},
                      NameCase{"DigitsFirstWithMore", "808 kick.wav", "sample_808_kick"},
                      NameCase{"NonAscii", "K\xC3\xA4se.wav", "K_se"},
                      NameCase{"NonAsciiFirst", "\xC3\x84pfel.wav", "pfel"},
                      NameCase{"NothingLeft", "+++.wav", "sample"},
                      NameCase{"DotFile", ".hidden", "hidden"},
                      NameCase{"EmptyName", "", "sample"}),
    [](const auto& info) { return std::string(info.param.name); });

// The pieces are fed one after another, so a line may be cut at any place between them, even
// within a symbol. symbols is a set: neither order nor repetition counts.
struct DefinedCase {
  const char* name;
  std::vector<std::string> pieces;
  std::set<std::string> symbols;
};

class DefinedSymbolsTest : public ::testing::TestWithParam<DefinedCase> {};

TEST_P(DefinedSymbolsTest, FindsTheSymbolsLinesDefine) {
  DefinedSymbols defined;
  for (const std::string& piece : GetParam().pieces) defined.Feed(piece);
  // Finish also has to count a last line that no line end closes, as in LastLineWithoutEnd.
  EXPECT_EQ(defined.Finish(), GetParam().symbols);
}

// Exactly as long as a symbol may be and still be known in full. The parentheses matter: braces
// would ask for a string made of the listed characters.
const std::string LongLine(DefinedSymbols::MaxSymbolLine, 'a');

// A symbol counts when it begins in the first column with a letter or underscore and a colon,
// blank, tab or line end follows it; "ab-c" is dropped whole instead of giving "ab". An overlong
// line does not disturb the next one, which is read as usual.
INSTANTIATE_TEST_SUITE_P(
    Texts, DefinedSymbolsTest,
    ::testing::Values(
        DefinedCase{"LabelsAndConstants",
                    {"; kick.wav converted\nkick_start\n\t.byte $00\nkick_end\nkick_count = 3\n"},
                    {"kick_start", "kick_end", "kick_count"}},
        DefinedCase{"Ca65Labels", {".export a_start, a_end\na_start:\n\t.byte $00\na_end:\n"}, {"a_start", "a_end"}},
        DefinedCase{"CrLfLines", {"a_start\r\nb = 1\r\n\tDB $00\r\n"}, {"a_start", "b"}},
        DefinedCase{"LastLineWithoutEnd", {"a\nb_count = 2"}, {"a", "b_count"}},
        DefinedCase{"SplitAnywhere", {"kick_st", "art\nsn", "", "are_end\n"}, {"kick_start", "snare_end"}},
        // Nothing but a symbol and what may end it counts.
        DefinedCase{"NotDefinitions", {"\tlda #1\n kick_start\n1abc\n*= $1000\n.org $1000\nab-c\n"}, {}},
        DefinedCase{"TabAfterSymbol", {"abc\tlda #1\n"}, {"abc"}},
        DefinedCase{"UnderscoreFirst", {"_x\n"}, {"_x"}},
        DefinedCase{"LongLineSymbolKept", {"a: " + LongLine + "\nb\n"}, {"a", "b"}},
        // A symbol cut off at the line's length is not known in full.
        DefinedCase{"SymbolBeyondTheLength", {LongLine + "b\nc\n"}, {"c"}},
        DefinedCase{"SymbolOfTheWholeLength", {LongLine + "\nc\n"}, {LongLine, "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

// origin says how the symbol came about: Name for the base name as it is, Made when characters had
// to change, Renamed when just a number was added. A name both changed and numbered stays Made, as
// "my-kick.wav" with my_kick_2 shows.
struct Block {
  std::string baseName;
  std::string symbol;
  SymbolOrigin origin;
};

// The blocks ask for their symbols in this order and an answer depends on those before it, so the
// order is part of the case.
struct CommonFileCase {
  const char* name;
  std::vector<std::string> taken;  // defined in the file as found
  std::vector<Block> blocks;
};

class BlockSymbolsTest : public ::testing::TestWithParam<CommonFileCase> {};

TEST_P(BlockSymbolsTest, GivesEveryBlockLabelsOfItsOwn) {
  BlockSymbols symbols;
  for (const std::string& symbol : GetParam().taken) symbols.Take(symbol);
  for (const Block& block : GetParam().blocks) {
    // ForInput has to reserve the labels of the symbol it gives: the next call must avoid them,
    // and nothing here passes them to Take.
    const BlockSymbol given = symbols.ForInput(block.baseName);
    EXPECT_EQ(given.Symbol, block.symbol) << block.baseName;
    EXPECT_EQ(given.Origin, block.origin) << block.baseName;
  }
}

// A symbol is free when its _start, _end and _count labels are, whatever the case of their
// letters; "kick" alone in the file blocks nothing. Numbers start at 2 and skip what is taken:
// once kick_2 and kick are given, "kick.raw" gets kick_3.
INSTANTIATE_TEST_SUITE_P(
    CommonFiles, BlockSymbolsTest,
    ::testing::Values(
        CommonFileCase{"ThreeNames",
                       {},
                       {{"kick.wav", "kick", SymbolOrigin::Name},
                        {"snare.wav", "snare", SymbolOrigin::Name},
                        {"hat.raw", "hat", SymbolOrigin::Name}}},
        CommonFileCase{"SameNameNumbered",
                       {},
                       {{"kick.wav", "kick", SymbolOrigin::Name},
                        {"kick.raw", "kick_2", SymbolOrigin::Renamed},
                        {"kick.iff", "kick_3", SymbolOrigin::Renamed}}},
        // 64tass reads symbols without regard to case.
        CommonFileCase{"CaseIsNoDifference",
                       {},
                       {{"kick.wav", "kick", SymbolOrigin::Name}, {"KICK.wav", "KICK_2", SymbolOrigin::Renamed}}},
        CommonFileCase{"NumberedNameTakenToo",
                       {},
                       {{"kick_2.wav", "kick_2", SymbolOrigin::Name},
                        {"kick.wav", "kick", SymbolOrigin::Name},
                        {"kick.raw", "kick_3", SymbolOrigin::Renamed}}},
        CommonFileCase{"MadeNamesCollide",
                       {},
                       {{"my kick.wav", "my_kick", SymbolOrigin::Made},
                        {"my-kick.wav", "my_kick_2", SymbolOrigin::Made},
                        {"my_kick.wav", "my_kick_3", SymbolOrigin::Renamed}}},
        CommonFileCase{"AnyOfTheThreeLabelsTaken",
                       {"kick_count", "Snare_End"},
                       {{"kick.wav", "kick_2", SymbolOrigin::Renamed},
                        {"snare.wav", "snare_2", SymbolOrigin::Renamed}}},
        CommonFileCase{"OtherSymbolsOfTheFileNoMatter",
                       {"kick", "kick_data", "hat_start_x"},
                       {{"kick.wav", "kick", SymbolOrigin::Name}, {"hat.wav", "hat", SymbolOrigin::Name}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brasslark

// The README's table of how long a sample may be is worked out here from the
// real player programs and the shipped convert.ini; the test fails when the
// README holds another table, and prints the one it should hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/conversions/ConversionsFile.h"
#include "main/converter/ConvertOptions.h"
#include "main/converter/OutputRoom.h"
#include "main/player/DisplayTexts.h"
#include "main/player/ReplaySpeed.h"
#include "stringz/Stringz.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

const uint8_t TableSpeeds[] = {0x50, 0x80, 0xC0};
const TargetMachine TableMachines[] = {TargetMachine::Plus4, TargetMachine::C16};

std::string Row(const std::vector<std::string>& cells) {
  std::string row = "|";
  for (const std::string& cell : cells) row += " " + cell + " |";
  return row + "\n";
}

// Seconds of every speed and machine, for options whose kind and width are set.
std::vector<std::string> SecondsCells(ConvertOptions options, const TConversion& conversion) {
  std::vector<std::string> cells;
  for (const TargetMachine machine : TableMachines) {
    options.Machine = machine;
    for (const uint8_t speed : TableSpeeds) {
      const PlayerCode player = options.Kind == OutputKind::Program ? PlayerCodeOf(options)
                                                                    : PlayerCode{PlayerKind::Packed, options.BitsPerSample};
      cells.push_back(stringz::SecondsText(SamplesKept(options.Kind, player, options.Machine, conversion),
                                           PlayedRate(speed, player)));
    }
  }
  return cells;
}

std::string RoomTable() {
  std::vector<std::string> header{"conversion", "width"};
  for (const TargetMachine machine : TableMachines) {
    for (const uint8_t speed : TableSpeeds) {
      header.push_back(MachineName(machine) + ", " + SpeedHexText(speed) + " (" +
                       stringz::ThousandsStr(PlayedRate(speed, StorageWidth::Bits8)) + " Hz)");
    }
  }
  std::string table = Row(header) + Row(std::vector<std::string>(header.size(), "---"));

  CollectingLogSink unused;
  ConversionState state;
  state.Conversions = LoadConversions(BRASSLARK_SOURCE_DIR "/convert.ini", unused);
  ConvertOptions options;
  options.Kind = OutputKind::Program;
  for (int k = 1; k <= state.ConversionCount(); ++k) {
    options.BitsPerSample = state.SelectConversion(k, unused).CheckedBits;
    std::vector<std::string> cells{state.ConversionAt(k).Name, std::to_string(BitsOf(options.BitsPerSample))};
    for (const std::string& seconds : SecondsCells(options, state.ConversionAt(k))) cells.push_back(seconds);
    table += Row(cells);
  }
  // The delta player's table has four states for each distinct level a
  // conversion's D/A bytes give.
  options.Player = PlayerKind::Delta;
  for (int k = 1; k <= state.ConversionCount(); ++k) {
    std::vector<std::string> cells{state.ConversionAt(k).Name, "delta player"};
    for (const std::string& seconds : SecondsCells(options, state.ConversionAt(k))) cells.push_back(seconds);
    table += Row(cells);
  }
  options.Player = PlayerKind::Packed;
  options.Kind = OutputKind::Data;
  std::vector<std::string> cells{"packed data or source text", "any"};
  for (const std::string& seconds : SecondsCells(options, {})) cells.push_back(seconds);
  return table + Row(cells);
}

TEST(ReadmeRoomTableTest, TheReadmeHoldsTheTableOfTheRealPlayers) {
  const std::string readme = testsupport::ReadFileBytes(BRASSLARK_SOURCE_DIR "/README.md");
  const std::string table = RoomTable();
  EXPECT_NE(readme.find("\n" + table + "\n"), std::string::npos)
      << "README.md should hold this table of seconds, as the players are now:\n\n" << table;
}

}  // namespace
}  // namespace brasslark

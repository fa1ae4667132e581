#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "main/player/DeltaPlayerImage.h"
#include "main/player/DeltaTable.h"
#include "main/player/PlayerImage.h"
#include "main/player/ReplaySpeed.h"
#include "support/TedCpu.h"

// The delta player and the width players run at the CPU: what reaches $FF11,
// and when.
namespace brasslark {
namespace {

using testsupport::TedCpu;
using testsupport::TedMachineKind;
using testsupport::TedWrite;

// A table drawn at random: every state its own level byte, random moves.
DeltaTable RandomTable(int states, std::mt19937& random) {
  DeltaTable table;
  table.LevelCount = states;
  std::uniform_int_distribution<int> state(0, states - 1);
  for (int s = 0; s < states; ++s) {
    table.SoundControl.push_back(static_cast<uint8_t>(0x90 + s % 9 + (s / 9) * 0x10));
    table.LevelIndex.push_back(static_cast<uint8_t>(s));
    table.Next.push_back({static_cast<uint8_t>(state(random)), static_cast<uint8_t>(state(random)),
                          static_cast<uint8_t>(state(random)), static_cast<uint8_t>(state(random))});
  }
  table.Start = static_cast<uint8_t>(state(random));
  return table;
}

std::vector<uint8_t> RandomCodes(std::size_t count, std::mt19937& random) {
  std::uniform_int_distribution<int> code(0, 3);
  std::vector<uint8_t> codes(count);
  for (auto& c : codes) c = static_cast<uint8_t>(code(random));
  return codes;
}

std::vector<uint8_t> DeltaProgram(const DeltaTable& table, const std::vector<uint8_t>& codes, uint8_t speed) {
  const std::vector<uint8_t> packed = PackDeltaCodes(codes);
  DeltaPlayerSettings settings;
  settings.Table = &table;
  settings.SpeedByte = speed;
  settings.FlashColor = 14;
  settings.DataBytes = packed.size();
  std::vector<uint8_t> file = BuildDeltaPlayerImage(settings);
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

// What the player should write for passes through the codes: the state goes
// on from where the last pass ended.
std::vector<uint8_t> DecodedPasses(const DeltaTable& table, const std::vector<uint8_t>& codes, int passes) {
  std::vector<uint8_t> all;
  for (int pass = 0; pass < passes; ++pass) all.insert(all.end(), codes.begin(), codes.end());
  std::vector<uint8_t> bytes;
  for (const uint8_t state : DeltaStates(table, all)) bytes.push_back(table.SoundControl[state]);
  return bytes;
}

std::vector<TedWrite> RunProgram(const std::vector<uint8_t>& file, std::size_t writes,
                                 TedMachineKind machine = TedMachineKind::Plus4) {
  TedCpu cpu(machine);
  cpu.LoadProgram(file, EntryAddress);
  cpu.Run(writes, static_cast<int64_t>(writes + 10) * 2 * 65536);
  return cpu.SoundWrites();
}

std::size_t Mismatches(const std::vector<TedWrite>& writes, const std::vector<uint8_t>& expected) {
  std::size_t wrong = expected.size() > writes.size() ? expected.size() - writes.size() : 0;
  for (std::size_t i = 0; i < std::min(writes.size(), expected.size()); ++i) wrong += writes[i].Value != expected[i];
  return wrong;
}

// The padded data lengths that move the data's start and its page turns.
class DeltaPlayerAtTheCpu : public ::testing::TestWithParam<std::size_t> {};

TEST_P(DeltaPlayerAtTheCpu, WritesTheDecodedSequenceThroughPassesAndRestarts) {
  std::mt19937 random(static_cast<unsigned>(GetParam()));
  const DeltaTable table = RandomTable(52, random);
  const std::vector<uint8_t> codes = RandomCodes(GetParam() * 4, random);
  const std::vector<uint8_t> expected = DecodedPasses(table, codes, 3);
  const std::vector<TedWrite> writes = RunProgram(DeltaProgram(table, codes, 0x80), expected.size());
  EXPECT_EQ(Mismatches(writes, expected), 0u);
}

INSTANTIATE_TEST_SUITE_P(DataBytes, DeltaPlayerAtTheCpu,
                         ::testing::Values(std::size_t{1}, std::size_t{2}, std::size_t{255}, std::size_t{256},
                                           std::size_t{257}, std::size_t{700}));

// Every write after the first follows the one before by the timer's period,
// give or take the wait loop's seven cycles, through page turns and restarts.
void ExpectSteadyPace(const std::vector<TedWrite>& writes, int64_t period) {
  ASSERT_GT(writes.size(), 2u);
  int64_t largest = 0;
  for (std::size_t i = 2; i < writes.size(); ++i) {
    largest = std::max(largest, std::abs(writes[i].Cycle - writes[i - 1].Cycle - period));
  }
  EXPECT_LE(largest, 6) << "period " << period;
  // And no value is lost or gained over the whole run.
  const int64_t span = writes.back().Cycle - writes[1].Cycle;
  EXPECT_LE(std::abs(span - period * static_cast<int64_t>(writes.size() - 2)), 6);
}

TEST(DeltaPlayerPaceTest, KeepsTheTimersPaceAtTheDefaultSpeedAndTheFastestItKeeps) {
  std::mt19937 random(5);
  const DeltaTable table = RandomTable(52, random);
  const std::vector<uint8_t> codes = RandomCodes(4 * 600, random);
  for (const int speed : {0x80, MinimumSpeed(DeltaPlayerCode)}) {
    const std::vector<TedWrite> writes =
        RunProgram(DeltaProgram(table, codes, static_cast<uint8_t>(speed)), codes.size() * 3);
    ExpectSteadyPace(writes, 2 * speed);
  }
}

TEST(DeltaPlayerPaceTest, OneSpeedFasterThanItsFastestSomeValuesComeLate) {
  std::mt19937 random(6);
  const DeltaTable table = RandomTable(52, random);
  const std::vector<uint8_t> codes = RandomCodes(4 * 300, random);
  const int speed = MinimumSpeed(DeltaPlayerCode) - 4;
  const std::vector<TedWrite> writes = RunProgram(DeltaProgram(table, codes, static_cast<uint8_t>(speed)), 2000);
  int64_t largest = 0;
  for (std::size_t i = 2; i < writes.size(); ++i) largest = std::max(largest, writes[i].Cycle - writes[i - 1].Cycle);
  EXPECT_GT(largest, 2 * speed + 6);
}

struct MachineCase {
  TedMachineKind kind;
  uint32_t limit;
};

class FullSizeDeltaProgram : public ::testing::TestWithParam<MachineCase> {};

TEST_P(FullSizeDeltaProgram, EndsBelowTheMachinesLimitAndRestarts) {
  const MachineCase machine = GetParam();
  std::mt19937 random(7);
  const DeltaTable table = RandomTable(52, random);
  const std::size_t room = DeltaDataRoom(52, machine.limit);
  const std::vector<uint8_t> codes = RandomCodes(room * 4, random);
  const std::vector<uint8_t> file = DeltaProgram(table, codes, static_cast<uint8_t>(MinimumSpeed(DeltaPlayerCode)));
  // Loaded at $1001, the last byte lies right below the limit.
  EXPECT_EQ(LoadAddress + file.size() - 2, machine.limit);
  std::vector<uint8_t> expected = DecodedPasses(table, codes, 2);
  expected.resize(codes.size() + 1000);
  EXPECT_EQ(Mismatches(RunProgram(file, expected.size(), machine.kind), expected), 0u);
}

INSTANTIATE_TEST_SUITE_P(Machines, FullSizeDeltaProgram,
                         ::testing::Values(MachineCase{TedMachineKind::Plus4, Plus4ProgramLimit},
                                           MachineCase{TedMachineKind::C16, C16ProgramLimit}));

TEST(DeltaPlayerFaultTest, APlantedFaultInTheTablesOrTheCodeShows) {
  std::mt19937 random(8);
  const DeltaTable table = RandomTable(52, random);
  const std::vector<uint8_t> codes = RandomCodes(4 * 2000, random);
  const std::vector<uint8_t> file = DeltaProgram(table, codes, 0x80);
  const std::vector<uint8_t> expected = DecodedPasses(table, codes, 1);
  ASSERT_EQ(Mismatches(RunProgram(file, expected.size()), expected), 0u);
  const DeltaLayout layout = DeltaLayoutFor(52, codes.size() / 4);
  const auto offset = [](uint32_t address) { return static_cast<std::size_t>(address - FileOffsetBase); };
  // A level byte and a move that the first values use, and the first of the
  // three ROR A that bring a data byte's second code into place.
  const uint8_t first = table.Next[table.Start][codes[0]];
  constexpr uint16_t SecondCodesRor = 0x1052;
  for (const auto& [planted, value] :
       {std::pair{offset(layout.SoundControlTable + first), static_cast<uint8_t>(table.SoundControl[first] ^ 1)},
        std::pair{offset(layout.NextTable + 64u * codes[1] + first),
                  static_cast<uint8_t>(table.Next[first][codes[1]] ^ 1)},
        std::pair{offset(SecondCodesRor), uint8_t{0xEA}}}) {
    std::vector<uint8_t> faulty = file;
    ASSERT_NE(faulty[planted], value);
    faulty[planted] = value;
    EXPECT_GT(Mismatches(RunProgram(faulty, expected.size()), expected), 0u) << "offset " << planted;
  }
}

// The width players at the same CPU: every value through the table, the end
// marker starting over, and the timer's pace kept at their fastest speed.
std::vector<uint8_t> PackedValues(const std::vector<uint8_t>& data, StorageWidth width,
                                  const std::vector<uint8_t>& volumes) {
  std::vector<uint8_t> bytes;
  const int bits = BitsOf(width);
  for (const uint8_t byte : data) {
    for (int slot = 0; slot < SamplesPerByte(width); ++slot) bytes.push_back(volumes[(byte >> (slot * bits)) & ((1 << bits) - 1)]);
  }
  return bytes;
}

class WidthPlayerAtTheCpu : public ::testing::TestWithParam<StorageWidth> {};

TEST_P(WidthPlayerAtTheCpu, WritesEachValuesTableByteAndKeepsPace) {
  const StorageWidth width = GetParam();
  const int values = 1 << BitsOf(width);
  TConversion conversion;
  conversion.ValueCount = values;
  std::vector<uint8_t> volumes;
  for (int v = 0; v < values; ++v) {
    volumes.push_back(static_cast<uint8_t>(0x90 + v % 9));
    conversion.PlayerTable += std::to_string(volumes.back()) + ",";
  }
  std::mt19937 random(static_cast<unsigned>(values));
  std::uniform_int_distribution<int> byte(0, 254);  // 255 is the end marker
  std::vector<uint8_t> data(600);
  for (auto& b : data) b = static_cast<uint8_t>(byte(random));
  for (const int speed : {0x80, MinimumSpeed(width)}) {
    PlayerSettings settings;
    settings.BitsPerSample = width;
    settings.Conversion = &conversion;
    settings.EofByte = 255;
    settings.SpeedByte = static_cast<uint8_t>(speed);
    DiscardingLogSink sink;
    std::vector<uint8_t> file = BuildPlayerImage(settings, sink);
    file.insert(file.end(), data.begin(), data.end());
    file.push_back(255);
    std::vector<uint8_t> expected = PackedValues(data, width, volumes);
    expected.insert(expected.end(), expected.begin(), expected.end());
    const std::vector<TedWrite> writes = RunProgram(file, expected.size());
    EXPECT_EQ(Mismatches(writes, expected), 0u) << "speed " << speed;
    // A restart's period writes nothing, so over two passes one period more
    // passes than there are writes; each value's write may sit a few cycles
    // later or earlier in its period by its slot's extraction.
    const int64_t period = 2 * speed;
    const int64_t span = writes.back().Cycle - writes.front().Cycle;
    EXPECT_NEAR(static_cast<double>(span), static_cast<double>(period * static_cast<int64_t>(writes.size())), 40.0)
        << "speed " << speed;
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, WidthPlayerAtTheCpu,
                         ::testing::Values(StorageWidth::Bits1, StorageWidth::Bits2, StorageWidth::Bits4,
                                           StorageWidth::Bits8));

}  // namespace
}  // namespace brasslark

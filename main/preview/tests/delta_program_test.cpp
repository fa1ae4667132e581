/*
 * Checks how delta programs are recognized and replayed, starting each test from a program that
 * DeltaProgramOf builds. The replayed values are held against two references: the path through the
 * encoder's own table, and the sound writes the file's code makes on an emulated CPU.
 * RecognizeDeltaProgram has to succeed first, since DeltaProgramRun works from the layout it fills
 * in.
 */
#include "main/preview/DeltaProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/conversions/ConversionsFile.h"
#include "main/core/LogSink.h"
#include "main/delta/DeltaEncoder.h"
#include "main/delta/DeltaLevels.h"
#include "main/player/DeltaPlayerImage.h"
#include "main/player/DeltaTable.h"
#include "main/preview/Preview.h"
#include "support/TedCpu.h"

namespace brasslark {
namespace {

// Keeps the encoding beside the file built from it, so that a test can work out expected values
// without reading them back from the file.
struct Made {
  DeltaEncoding Encoding;
  std::vector<uint8_t> File;
};

// A delta program of a decaying chord, made the way the converter makes one:
// the shipped 13-level conversion's levels, the encoder's table and codes.
Made DeltaProgramOf(std::size_t samples, uint8_t speed) {
  DiscardingLogSink sink;
  ConversionState state;
  state.Conversions = LoadConversions(std::string(BRASSLARK_SOURCE_DIR) + "/convert.ini", sink);
  state.SelectConversion(1, sink);
  std::vector<uint8_t> sound(samples);
  for (std::size_t t = 0; t < samples; ++t) {
    // Time in seconds at the rate of speed $80, whatever speed is passed in.
    const double x = static_cast<double>(t) / 6928.0;
    const double chord = std::sin(2 * 3.14159265 * 196 * x) + std::sin(2 * 3.14159265 * 247 * x) +
                         std::sin(2 * 3.14159265 * 294 * x);
    // Three sines sum to at most 3 in size, so the swing is at most 40 * 3 = 120 and the bytes
    // stay within 8 to 248 without clamping.
    sound[t] = static_cast<uint8_t>(std::lround(128 + 40 * chord * std::exp(-x)));
  }
  Made made;
  made.Encoding = EncodeDelta(sound, DeltaLevelsFor(state.CurrentConversion(), state.ValueMap, 0));
  const std::vector<uint8_t> packed = PackDeltaCodes(made.Encoding.Codes);
  DeltaPlayerSettings settings;
  settings.Table = &made.Encoding.Table;
  settings.SpeedByte = speed;
  // The packed length, not the number of samples; it has to match what is appended below, as a
  // file one byte longer or shorter is refused.
  settings.DataBytes = packed.size();
  made.File = BuildDeltaPlayerImage(settings);
  made.File.insert(made.File.end(), packed.begin(), packed.end());
  return made;
}

std::vector<uint8_t> SoundControlOf(const PlayerRun& run) {
  std::vector<uint8_t> bytes;
  for (const PlayedValue& value : run.Values) bytes.push_back(value.SoundControl);
  return bytes;
}

std::vector<uint8_t> CpuWrites(const std::vector<uint8_t>& file, std::size_t count) {
  testsupport::TedCpu cpu;
  cpu.LoadProgram(file, EntryAddress);
  // At speed $80 a value takes 128 timer clocks, or 256 CPU cycles, so 512 for each value is twice
  // its playing time.
  cpu.Run(count, static_cast<int64_t>(count + 10) * 512);
  std::vector<uint8_t> bytes;
  for (const testsupport::TedWrite& write : cpu.SoundWrites()) bytes.push_back(write.Value);
  return bytes;
}

TEST(DeltaProgramTest, PlaysWhatTheMachinePlaysInEveryPass) {
  const Made made = DeltaProgramOf(12000, 0x80);
  RecognizedDeltaProgram program;
  ASSERT_TRUE(RecognizeDeltaProgram(made.File, program));
  EXPECT_EQ(program.SpeedByte, 0x80);
  const std::vector<uint8_t> pass = SoundControlOf(DeltaProgramRun(made.File, program));
  ASSERT_EQ(pass.size(), made.Encoding.Codes.size());
  // The encoder's own path, through its own table.
  std::vector<uint8_t> path;
  for (const uint8_t state : DeltaStates(made.Encoding.Table, made.Encoding.Codes)) {
    path.push_back(made.Encoding.Table.SoundControl[state]);
  }
  EXPECT_EQ(pass, path);
  // Two passes and a restart at the CPU: the same values again and again.
  std::vector<uint8_t> twice = pass;
  twice.insert(twice.end(), pass.begin(), pass.end());
  // A pass has 12,000 values, so the expected 24,100 cross the return to the start twice, where a
  // state carried over from the end could show.
  twice.insert(twice.end(), pass.begin(), pass.begin() + 100);
  EXPECT_EQ(CpuWrites(made.File, twice.size()), twice);
}

TEST(DeltaProgramTest, ReadsTheTablesTheFileHoldsNotTheEncoders) {
  const Made made = DeltaProgramOf(4000, 0x80);
  RecognizedDeltaProgram program;
  ASSERT_TRUE(RecognizeDeltaProgram(made.File, program));
  const std::vector<uint8_t> good = SoundControlOf(DeltaProgramRun(made.File, program));
  // A successor the first codes use, changed in the file to a state of
  // another level.
  std::vector<uint8_t> faulty = made.File;
  const DeltaTable& table = made.Encoding.Table;
  const uint8_t first = table.Next[table.Start][made.Encoding.Codes[0]];
  // The file keeps 64 successors in a row for each code, indexed by state, the other way round
  // from table.Next: code 2 in state 5 is at 64 * 2 + 5 = 133 bytes into the table. Taking off
  // FileOffsetBase turns the machine address into a file index.
  uint8_t& successor = faulty[program.Layout.NextTable + 64u * made.Encoding.Codes[1] + first - FileOffsetBase];
  // The remainder keeps the changed successor a state the table has.
  successor = static_cast<uint8_t>((successor + DeltaCodes) % table.States());
  ASSERT_TRUE(RecognizeDeltaProgram(faulty, program));
  const std::vector<uint8_t> played = SoundControlOf(DeltaProgramRun(faulty, program));
  // Without a difference here, the match with the CPU below would not show which table was read.
  EXPECT_NE(played, good);
  EXPECT_EQ(CpuWrites(faulty, played.size()), played);
}

TEST(DeltaProgramTest, RefusesFilesItsPlayerDidNotWrite) {
  const Made made = DeltaProgramOf(2000, 0x80);
  RecognizedDeltaProgram program;
  std::vector<uint8_t> changedCode = made.File;
  changedCode[0x1052 - FileOffsetBase] = 0xEA;
  EXPECT_FALSE(RecognizeDeltaProgram(changedCode, program));
  std::vector<uint8_t> longer = made.File;
  longer.push_back(0);
  EXPECT_FALSE(RecognizeDeltaProgram(longer, program));
  std::vector<uint8_t> shorter = made.File;
  shorter.pop_back();
  EXPECT_FALSE(RecognizeDeltaProgram(shorter, program));
  // Cut far short of the whole program, the file must be refused by its size rather than read past
  // its end.
  EXPECT_FALSE(RecognizeDeltaProgram(std::vector<uint8_t>(made.File.begin(), made.File.begin() + 100), program));
}

TEST(DeltaProgramTest, ThePreviewNamesThePlayerAndItsValues) {
  const Made made = DeltaProgramOf(2000, 0x80);
  CollectingLogSink sink;
  const PlayerRun run = ProgramPlayerRun(made.File, "delta.prg", sink);
  EXPECT_EQ(run.Player, PlayerKind::Delta);
  // Comparing the whole log also rules out any extra line or warning. The rate is about 886,724 /
  // 128 = 6,927.5, rounded up.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"Program: delta player, speed $80 (6,928 Hz), 2,000 values to play"}));
}

}  // namespace
}  // namespace brasslark

// Programs that fit the machine they are for: the longest program of each
// width ends right below its machine's limit, and its player, run
// instruction by instruction, never reads data beyond the program's end.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertCommand.h"
#include "main/converter/ConvertOptions.h"
#include "main/core/LogSink.h"
#include "main/player/PlayerImage.h"
#include "support/SampleFiles.h"

namespace brasslark {
namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// 2^bits values, each an even share of the sample bytes, with a volume table
// of D/A bytes: the largest tables each width's player takes.
ConversionState EvenConversionState(StorageWidth width) {
  TConversion conversion;
  conversion.Name = std::to_string(BitsOf(width)) + " bits, even";
  conversion.ValueCount = 1 << BitsOf(width);
  for (int value = 0; value < conversion.ValueCount; ++value) {
    conversion.Ranges += (value ? ";" : "") + std::to_string(256 / conversion.ValueCount);
    conversion.PlayerTable += "$9" + std::to_string(value % 9) + ",";
  }
  ConversionState state;
  state.Conversions = {conversion};
  CollectingLogSink unused;
  state.SelectConversion(1, unused);
  return state;
}

// Runs a program file as the machine would, for the instructions its player
// is made of: from the SYS entry until the loop has met the end marker and set
// its data pointer back to the start. Reads of the I/O area give 0, except
// the TED's interrupt flags, whose timer flag always reads as run down.
class PlayerWalk {
 public:
  explicit PlayerWalk(const std::string& program) {
    for (std::size_t offset = 2; offset < program.size(); ++offset) {
      memory_[(LoadAddress - 2 + offset) & 0xFFFF] = static_cast<uint8_t>(program[offset]);
    }
  }

  // The highest address the loop read a data byte from, or nothing when the
  // walk met an instruction the player does not use or ran too long.
  std::optional<uint16_t> HighestDataRead(long maxSteps) {
    uint16_t pc = EntryAddress;
    int pointerStarts = 0;
    for (long step = 0; step < maxSteps; ++step) {
      const uint8_t opcode = memory_[pc];
      const uint8_t low = memory_[(pc + 1) & 0xFFFF];
      const uint16_t word = static_cast<uint16_t>(low | memory_[(pc + 2) & 0xFFFF] << 8);
      switch (opcode) {
        case 0x78: pc += 1; break;                                           // SEI
        case 0x8D: Write(word, a_); pc += 3; break;                          // STA abs
        case 0x8C: Write(word, y_); pc += 3; break;                          // STY abs
        case 0x85:                                                           // STA zp
          if (low == 0xC0 && ++pointerStarts == 2) return highest_;          // the restart
          memory_[low] = a_;
          pc += 2;
          break;
        case 0xA9: a_ = Flags(low); pc += 2; break;                          // LDA #
        case 0xA0: y_ = Flags(low); pc += 2; break;                          // LDY #
        case 0xAD: a_ = Flags(Read(word)); pc += 3; break;                   // LDA abs
        case 0x09: a_ = Flags(a_ | low); pc += 2; break;                     // ORA #
        case 0x29: a_ = Flags(a_ & low); pc += 2; break;                     // AND #
        case 0x2C: zero_ = (a_ & Read(word)) == 0; pc += 3; break;           // BIT abs
        case 0xCD: zero_ = a_ == Read(word); pc += 3; break;                 // CMP abs
        case 0x4A: a_ = Flags(a_ >> 1); pc += 1; break;                      // LSR A
        case 0xAA: x_ = Flags(a_); pc += 1; break;                           // TAX
        case 0xBD: a_ = Flags(Read((word + x_) & 0xFFFF)); pc += 3; break;   // LDA abs,X
        case 0xE6: memory_[low] = Flags(memory_[low] + 1); pc += 2; break;   // INC zp
        case 0x4C: pc = word; break;                                         // JMP abs
        case 0xB1: {                                                         // LDA (zp),Y
          const auto address = static_cast<uint16_t>((memory_[low] | memory_[(low + 1) & 0xFF] << 8) + y_);
          if (!highest_ || address > *highest_) highest_ = address;
          a_ = Flags(Read(address));
          pc += 2;
          break;
        }
        case 0xF0:                                                           // BEQ
        case 0xD0: {                                                         // BNE
          pc += 2;
          if (zero_ == (opcode == 0xF0)) pc = static_cast<uint16_t>(pc + static_cast<int8_t>(low));
          break;
        }
        default:
          ADD_FAILURE() << "the player holds opcode " << int{opcode} << " at " << pc;
          return std::nullopt;
      }
    }
    ADD_FAILURE() << "the loop did not start over within " << maxSteps << " steps";
    return std::nullopt;
  }

  // Whether the player wrote to memory other than its data pointer and the
  // I/O registers, which could overwrite the program itself.
  bool WroteRam() const { return wroteRam_; }
  uint8_t At(uint16_t address) const { return memory_[address]; }

 private:
  static constexpr uint16_t IoStart = 0xFD00;
  static constexpr uint16_t InterruptFlags = 0xFF09;
  static constexpr uint8_t TimerFlag = 0x08;

  uint8_t Flags(int value) {
    const auto byte = static_cast<uint8_t>(value);
    zero_ = byte == 0;
    return byte;
  }
  uint8_t Read(uint16_t address) const {
    if (address == InterruptFlags) return TimerFlag;
    return address >= IoStart && address < 0xFF40 ? 0 : memory_[address];
  }
  void Write(uint16_t address, uint8_t value) {
    if (address >= IoStart) return;
    wroteRam_ = true;
    memory_[address] = value;
  }

  std::array<uint8_t, 65536> memory_{};
  uint8_t a_ = 0;
  uint8_t x_ = 0;
  uint8_t y_ = 0;
  bool zero_ = false;
  bool wroteRam_ = false;
  std::optional<uint16_t> highest_;
};

struct FitCase {
  StorageWidth Width;
  TargetMachine Machine;
};

std::string CaseName(const testing::TestParamInfo<FitCase>& info) {
  return std::string(info.param.Machine == TargetMachine::Plus4 ? "Plus4" : "C16") + "_" +
         std::to_string(BitsOf(info.param.Width)) + "bit";
}

class LongestProgramTest : public testing::TestWithParam<FitCase> {};

TEST_P(LongestProgramTest, EndsBelowTheMachinesLimitAndPlaysToItsEnd) {
  const TempDir dir;
  // Longer than any machine holds at any width: 1 bit on the Plus/4 holds
  // about 483,000 samples. A slow sine leaves the end marker free.
  WriteFileBytes(dir / "long.raw", testsupport::SineSamples(600000, 997.0, 120));
  const ConversionState conversions = EvenConversionState(GetParam().Width);
  ConvertOptions options;
  const std::string inputText = dir / "long.raw";
  options.DestText = dir.Path();
  options.Kind = OutputKind::Program;
  options.BitsPerSample = GetParam().Width;
  options.Machine = GetParam().Machine;
  CollectingLogSink sink;
  RunConvertCommand(inputText, options, conversions, sink);
  ASSERT_TRUE(sink.LinesOf(LineKind::Problem).empty()) << sink.LinesOf(LineKind::Problem).front();

  const std::string program = ReadFileBytes(dir / "long.prg");
  const uint32_t limit = ProgramLimitOf(GetParam().Machine);
  const uint32_t lastByte = LoadAddress - 2 + static_cast<uint32_t>(program.size()) - 1;
  // The longest program fills the machine: its end marker is the last byte
  // below the limit.
  EXPECT_EQ(lastByte, limit - 1);

  PlayerWalk walk(program);
  const std::optional<uint16_t> highest = walk.HighestDataRead(40'000'000);
  ASSERT_TRUE(highest.has_value());
  EXPECT_EQ(*highest, lastByte) << "the data pointer stopped short of or passed the end marker";
  EXPECT_EQ(walk.At(*highest), walk.At(EndMarkerAddress));
  EXPECT_FALSE(walk.WroteRam());
}

INSTANTIATE_TEST_SUITE_P(
    EveryWidthAndMachine, LongestProgramTest,
    testing::Values(FitCase{StorageWidth::Bits1, TargetMachine::Plus4}, FitCase{StorageWidth::Bits2, TargetMachine::Plus4},
                    FitCase{StorageWidth::Bits4, TargetMachine::Plus4}, FitCase{StorageWidth::Bits8, TargetMachine::Plus4},
                    FitCase{StorageWidth::Bits1, TargetMachine::C16}, FitCase{StorageWidth::Bits2, TargetMachine::C16},
                    FitCase{StorageWidth::Bits4, TargetMachine::C16}, FitCase{StorageWidth::Bits8, TargetMachine::C16}),
    CaseName);

}  // namespace
}  // namespace brasslark

/*
 * Builds a player image for each width and value count, decodes its code into a list of
 * instructions and compares that list with the expected one. SetUp does the shared work: it builds
 * the image, works out where the volume table, the colour table and the data must lie, and decodes
 * up to the first of them, so the tests just read its results. The slot checks walk the list with
 * an index that ExpectInstruction moves on, which makes their order part of the test. Addresses
 * are compared as plain numbers, so a change in the length of the code has to be matched here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "main/player/PlayerImage.h"

// Reads the player's machine code back instruction by instruction and checks
// what each value slot does, so a slot or a table address that drifts when the
// tables change length shows up for every width.
namespace brasslark {
namespace {

using Bytes = std::vector<uint8_t>;

struct Instruction {
  uint16_t address;
  std::string name;
  uint16_t operand;  // immediate byte, address, or a branch's target
};

// The player's instruction set, by opcode: name and length.
const std::map<uint8_t, std::pair<std::string, int>>& Opcodes() {
  static const std::map<uint8_t, std::pair<std::string, int>> opcodes = {
      {0x09, {"ORA #", 2}},   {0x29, {"AND #", 2}},        {0x2C, {"BIT", 3}},
      {0x4A, {"LSR A", 1}},   {0x4C, {"JMP", 3}},          {0x78, {"SEI", 1}},
      {0x85, {"STA zp", 2}},  {0x8C, {"STY", 3}},          {0x8D, {"STA", 3}},
      {0xA0, {"LDY #", 2}},   {0xA9, {"LDA #", 2}},        {0xAA, {"TAX", 1}},
      {0xAD, {"LDA", 3}},     {0xB1, {"LDA (zp),Y", 2}},   {0xBD, {"LDA abs,X", 3}},
      {0xCD, {"CMP", 3}},     {0xD0, {"BNE", 2}},          {0xE6, {"INC zp", 2}},
      {0xF0, {"BEQ", 2}},
  };
  return opcodes;
}

// Index 0 stands for address 0x0FFF, so the entry 0x100E is index 15. An address outside the image
// makes at() throw.
uint8_t At(const Bytes& image, uint16_t address) { return image.at(address - 0x0FFF); }

// Disassembles from the SYS entry up to end; fails the test on an unknown
// opcode or when the last instruction runs past end.
std::vector<Instruction> Disassemble(const Bytes& image, uint16_t end) {
  std::vector<Instruction> code;
  uint16_t address = 0x100E;
  while (address < end) {
    const uint8_t opcode = At(image, address);
    const auto known = Opcodes().find(opcode);
    if (known == Opcodes().end()) {
      // Without a length the next instruction cannot be found, so the caller gets what has been
      // decoded so far.
      ADD_FAILURE() << "unknown opcode " << int(opcode) << " at " << address;
      return code;
    }
    const auto& [name, length] = known->second;
    uint16_t operand = 0;
    if (opcode == 0xD0 || opcode == 0xF0) {
      // A branch counts its signed byte from the instruction after it: a BEQ at 0x102C with 0xFB
      // (-5) leads to 0x102C + 2 - 5 = 0x1029.
      operand = static_cast<uint16_t>(address + 2 + static_cast<int8_t>(At(image, address + 1)));
    } else if (length == 2) {
      operand = At(image, address + 1);
    } else if (length == 3) {
      operand = static_cast<uint16_t>(At(image, address + 1) | At(image, address + 2) << 8);
    }
    code.push_back({address, name, operand});
    address = static_cast<uint16_t>(address + length);
  }
  EXPECT_EQ(address, end) << "the code runs into the volume table";
  return code;
}

struct Width {
  int bits;
  int32_t valueCount;
};

void PrintTo(const Width& w, std::ostream* os) {
  *os << w.bits << " bits, " << w.valueCount << " values";
}

// Where the code ends and the volume table starts, which depends on the width alone. At 8 bits the
// slot starts at 0x103E and takes 30 bytes, the closing step 9, so the table lies at 0x103E + 39 =
// 0x1065.
uint16_t VolumeTableOf(int bits) {
  switch (bits) {
    case 1: return 0x1127;
    case 2: return 0x10AB;
    case 4: return 0x106D;
    default: return 0x1065;
  }
}

class PlayerSlots : public testing::TestWithParam<Width> {
 protected:
  void SetUp() override {
    for (int value = 0; value < GetParam().valueCount; ++value) {
      conversion_.PlayerTable += std::to_string(0x90 + value % 9) + ",";
    }
    conversion_.ValueCount = GetParam().valueCount;
    PlayerSettings settings;
    settings.BitsPerSample = static_cast<StorageWidth>(GetParam().bits);
    settings.Conversion = &conversion_;
    settings.SpeedByte = 0x6F;
    settings.FlashColor = 7;
    image_ = BuildPlayerImage(settings, sink_);
    t_ = VolumeTableOf(GetParam().bits);
    // Both tables hold one byte per value: 4 bits with 13 values puts them at 0x106D and 0x107A,
    // and the data at 0x1087.
    c_ = static_cast<uint16_t>(t_ + GetParam().valueCount);
    d_ = static_cast<uint16_t>(c_ + GetParam().valueCount);
    code_ = Disassemble(image_, t_);
  }

  // The index of the instruction at address.
  size_t IndexOf(uint16_t address) const {
    for (size_t i = 0; i < code_.size(); ++i) {
      if (code_[i].address == address) return i;
    }
    ADD_FAILURE() << "no instruction starts at " << address;
    // Gives the caller an index to go on with. With no code at all it wraps round, and the bounds
    // check in ExpectInstruction stops there.
    return code_.size() - 1;
  }

  // The ASSERT leaves just this helper, not the calling test. A mismatch still moves i on, so the
  // checks that follow stay in step with the code.
  void ExpectInstruction(size_t& i, const std::string& name, uint16_t operand) const {
    ASSERT_LT(i, code_.size());
    EXPECT_EQ(code_[i].name, name) << "at " << code_[i].address;
    EXPECT_EQ(code_[i].operand, operand) << name << " at " << code_[i].address;
    ++i;
  }

  TConversion conversion_;
  CollectingLogSink sink_;
  Bytes image_;
  uint16_t t_ = 0, c_ = 0, d_ = 0;
  std::vector<Instruction> code_;
};

TEST_P(PlayerSlots, EverySlotReadsTheDataExtractsItsBitsAndIndexesBothTables) {
  const int bits = GetParam().bits;
  const int slots = 8 / bits;
  const int mask = (1 << bits) - 1;
  std::vector<size_t> slotStarts;
  for (size_t i = 0; i + 1 < code_.size(); ++i) {
    if (code_[i].name == "LDA #" && code_[i].operand == 0x08 && code_[i + 1].name == "BIT") {
      slotStarts.push_back(i);
    }
  }
  ASSERT_EQ(slotStarts.size(), static_cast<size_t>(slots));
  size_t i = 0;
  for (int slot = 0; slot < slots; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    i = slotStarts[slot];
    const uint16_t bitAddress = code_[i + 1].address;
    ExpectInstruction(i, "LDA #", 0x08);
    ExpectInstruction(i, "BIT", 0xFF09);
    // BIT leaves A alone, and the branch goes back to it until bit 3 at 0xFF09 is set; the STA
    // then writes the same 8 back.
    ExpectInstruction(i, "BEQ", bitAddress);
    ExpectInstruction(i, "STA", 0xFF09);
    ExpectInstruction(i, "LDA (zp),Y", 0xC0);
    if (slot == 0) {
      // The first slot alone compares the data byte, before the extraction changes A; a match with
      // the byte at 0x100D leads to the restart.
      ExpectInstruction(i, "CMP", 0x100D);
      ASSERT_EQ(code_[i].name, "BEQ");
      // The restart sets the data pointer to D.
      size_t restart = IndexOf(code_[i].operand);
      ++i;
      ExpectInstruction(restart, "LDA #", d_ & 0xFF);
      ExpectInstruction(restart, "STA zp", 0xC0);
      ExpectInstruction(restart, "LDA #", d_ >> 8);
      ExpectInstruction(restart, "STA zp", 0xC1);
    }
    // Run the extraction on every data byte.
    const size_t extraction = i;
    while (i < code_.size() && code_[i].name != "TAX") ++i;
    // Slot 0 takes the lowest bits. With 2 bits, slot 1 turns 0xB4 into (0xB4 >> 2) & 3 = 1. At 8
    // bits there is nothing to run and A stays the whole byte.
    for (int data = 0; data < 256; ++data) {
      int a = data;
      for (size_t k = extraction; k < i; ++k) {
        if (code_[k].name == "LSR A") {
          a >>= 1;
        } else if (code_[k].name == "AND #") {
          a &= code_[k].operand;
        } else {
          ADD_FAILURE() << code_[k].name << " in the extraction";
        }
      }
      ASSERT_EQ(a, (data >> (slot * bits)) & mask) << "data byte " << data;
    }
    ExpectInstruction(i, "TAX", 0);
    ExpectInstruction(i, "LDA abs,X", t_);
    ExpectInstruction(i, "STA", 0xFF11);
    ExpectInstruction(i, "LDA abs,X", c_);
    ExpectInstruction(i, "STA", 0xFF19);
  }
  // The closing step moves the pointer on and goes round again.
  const uint16_t carry = code_[i + 2].address;
  // The address in carry is that of the second INC, two bytes long, so the BNE has to lead to the
  // JMP behind it while the low byte has not wrapped to 0.
  ExpectInstruction(i, "INC zp", 0xC0);
  ExpectInstruction(i, "BNE", static_cast<uint16_t>(carry + 2));
  ExpectInstruction(i, "INC zp", 0xC1);
  ExpectInstruction(i, "JMP", 0x1027);
  EXPECT_EQ(i, code_.size());
  // Only the 8-bit player has anything between the loop's start and its slot.
  const uint16_t firstSlot = code_[slotStarts[0]].address;
  EXPECT_EQ(firstSlot, bits == 8 ? 0x103E : 0x1027);
}

// On the TED, 0xFF00 and 0xFF01 are the low and high byte of the first timer, so it gets 0x006F,
// which is 111. The 0 in Y also serves the slots, whose LDA (zp),Y adds Y to the pointer.
TEST_P(PlayerSlots, TheSpeedGoesToTheTimerBeforeTheLoop) {
  size_t i = IndexOf(0x1012);
  ExpectInstruction(i, "LDA #", 0x6F);
  ExpectInstruction(i, "LDY #", 0x00);
  ExpectInstruction(i, "STY", 0xFF06);
  ExpectInstruction(i, "STA", 0xFF00);
  ExpectInstruction(i, "STY", 0xFF01);
}

TEST_P(PlayerSlots, TablesLieWhereTheCodeReadsThemAndTheDataFollows) {
  const int32_t count = GetParam().valueCount;
  ASSERT_EQ(image_.size(), static_cast<size_t>(d_ - 0x0FFF));
  for (int32_t value = 0; value < count; ++value) {
    EXPECT_EQ(At(image_, t_ + value), 0x90 + value % 9) << "volume " << value;
    // The colour is the low four bits; the upper ones are left out of the comparison.
    EXPECT_EQ(At(image_, c_ + value) & 0x0F, 7) << "colour " << value;
  }
  EXPECT_TRUE(sink_.lines.empty());
}

// Each width runs with its full count and with a shorter one. 8 bits with 256 values puts the data
// at 0x1265, which moves the high byte the restart loads as well.
INSTANTIATE_TEST_SUITE_P(Widths, PlayerSlots,
                         testing::Values(Width{1, 2}, Width{1, 1}, Width{2, 4}, Width{2, 3},
                                         Width{4, 16}, Width{4, 13}, Width{4, 9}, Width{8, 256},
                                         Width{8, 17}),
                         [](const auto& info) {
                           return "Bits" + std::to_string(info.param.bits) + "Values" +
                                  std::to_string(info.param.valueCount);
                         });

}  // namespace
}  // namespace brasslark

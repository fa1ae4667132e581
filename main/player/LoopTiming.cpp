#include "main/player/LoopTiming.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "main/player/PlayerImage.h"

namespace brasslark {

namespace {

enum class Flow {
  Next,       // goes on with the following instruction
  Branch,     // relative branch: 2 cycles, 3 when taken, 4 when taken to another page
  Jump,       // JMP absolute
};

struct Instruction {
  int Length;
  int Cycles;
  Flow Kind;
  bool IndexedByX;  // absolute,X: one cycle more when the index crosses a page
};

// The instructions the player is made of, with their 6502 timings.
Instruction Decode(uint8_t opcode) {
  switch (opcode) {
    case 0x05: return {2, 3, Flow::Next, false};    // ORA zp
    case 0x09: return {2, 2, Flow::Next, false};    // ORA #
    case 0x0A: return {1, 2, Flow::Next, false};    // ASL A
    case 0x29: return {2, 2, Flow::Next, false};    // AND #
    case 0x2C: return {3, 4, Flow::Next, false};    // BIT abs
    case 0x4A: return {1, 2, Flow::Next, false};    // LSR A
    case 0x4C: return {3, 3, Flow::Jump, false};    // JMP abs
    case 0x6A: return {1, 2, Flow::Next, false};    // ROR A
    case 0x78: return {1, 2, Flow::Next, false};    // SEI
    case 0x85: return {2, 3, Flow::Next, false};    // STA zp
    case 0x86: return {2, 3, Flow::Next, false};    // STX zp
    case 0x8C: return {3, 4, Flow::Next, false};    // STY abs
    case 0x8D: return {3, 4, Flow::Next, false};    // STA abs
    case 0x8E: return {3, 4, Flow::Next, false};    // STX abs
    case 0xA0: return {2, 2, Flow::Next, false};    // LDY #
    case 0xA2: return {2, 2, Flow::Next, false};    // LDX #
    case 0xA5: return {2, 3, Flow::Next, false};    // LDA zp
    case 0xA6: return {2, 3, Flow::Next, false};    // LDX zp
    case 0xA9: return {2, 2, Flow::Next, false};    // LDA #
    case 0xAA: return {1, 2, Flow::Next, false};    // TAX
    case 0xAD: return {3, 4, Flow::Next, false};    // LDA abs
    // The players keep Y at 0, or the pointer's low byte at 0: no page crossing.
    case 0xB1: return {2, 5, Flow::Next, false};    // LDA (zp),Y
    case 0xBD: return {3, 4, Flow::Next, true};     // LDA abs,X
    case 0xC8: return {1, 2, Flow::Next, false};    // INY
    case 0xCD: return {3, 4, Flow::Next, false};    // CMP abs
    case 0xD0: return {2, 2, Flow::Branch, false};  // BNE
    case 0xE0: return {2, 2, Flow::Next, false};    // CPX #
    case 0xE6: return {2, 5, Flow::Next, false};    // INC zp
    case 0xF0: return {2, 2, Flow::Branch, false};  // BEQ
    default: throw std::logic_error("the player holds an instruction the timing does not know");
  }
}

class CodeReader {
 public:
  explicit CodeReader(std::span<const uint8_t> image) : image_(image) {}

  uint8_t At(uint16_t address) const {
    const int offset = address - FileOffsetBase;
    if (offset < 2 || offset >= static_cast<int>(image_.size())) {
      throw std::logic_error("the player's code runs off the image");
    }
    return image_[offset];
  }
  uint16_t WordAt(uint16_t address) const {
    return static_cast<uint16_t>(At(address) | (At(address + 1) << 8));
  }
  bool IsFlagClear(uint16_t address) const {
    return At(address) == 0x8D && WordAt(address + 1) == 0xFF09;
  }
  uint16_t BranchTarget(uint16_t address) const {
    return static_cast<uint16_t>(address + 2 + static_cast<int8_t>(At(address + 1)));
  }

 private:
  std::span<const uint8_t> image_;
};

bool SamePage(uint16_t a, uint16_t b) { return (a >> 8) == (b >> 8); }

// Every STA $FF09 that the code can reach from its entry.
std::vector<uint16_t> FlagClears(const CodeReader& code) {
  std::set<uint16_t> seen;
  std::vector<uint16_t> pending{EntryAddress};
  std::vector<uint16_t> clears;
  while (!pending.empty()) {
    const uint16_t address = pending.back();
    pending.pop_back();
    if (!seen.insert(address).second) continue;
    const Instruction op = Decode(code.At(address));
    if (code.IsFlagClear(address)) clears.push_back(address);
    const auto next = static_cast<uint16_t>(address + op.Length);
    switch (op.Kind) {
      case Flow::Next: pending.push_back(next); break;
      case Flow::Branch: pending.push_back(next); pending.push_back(code.BranchTarget(address)); break;
      case Flow::Jump: pending.push_back(code.WordAt(address + 1)); break;
    }
  }
  std::sort(clears.begin(), clears.end());
  return clears;
}

class LongestPath {
 public:
  LongestPath(const CodeReader& code, const std::function<int(uint16_t)>& maxIndexOf)
      : code_(code), maxIndexOf_(maxIndexOf) {}

  // Cycles from the STA $FF09 at start to the next one reached.
  int From(uint16_t start) {
    onPath_.clear();
    return Walk(start, 0);
  }

 private:
  int Walk(uint16_t address, int cycles) {
    if (!onPath_.empty() && code_.IsFlagClear(address)) return cycles;
    onPath_.insert(address);
    const Instruction op = Decode(code_.At(address));
    const auto next = static_cast<uint16_t>(address + op.Length);
    int longest = 0;
    switch (op.Kind) {
      case Flow::Next: {
        int spent = op.Cycles;
        if (op.IndexedByX) {
          const uint16_t operand = code_.WordAt(address + 1);
          if ((operand & 0xFF) + maxIndexOf_(operand) > 0xFF) ++spent;
        }
        longest = Walk(next, cycles + spent);
        break;
      }
      case Flow::Jump:
        longest = Walk(code_.WordAt(address + 1), cycles + op.Cycles);
        break;
      case Flow::Branch: {
        longest = Walk(next, cycles + op.Cycles);
        // A branch back onto the path is the wait for the timer: taken as over.
        const uint16_t target = code_.BranchTarget(address);
        if (!onPath_.contains(target)) {
          const int taken = op.Cycles + 1 + (SamePage(next, target) ? 0 : 1);
          longest = std::max(longest, Walk(target, cycles + taken));
        }
        break;
      }
    }
    onPath_.erase(address);
    return longest;
  }

  const CodeReader& code_;
  const std::function<int(uint16_t)>& maxIndexOf_;
  std::set<uint16_t> onPath_;
};

}  // namespace

std::vector<int> SlotCycles(std::span<const uint8_t> image, int maxIndex) {
  return SlotCycles(image, [maxIndex](uint16_t) { return maxIndex; });
}

std::vector<int> SlotCycles(std::span<const uint8_t> image, const std::function<int(uint16_t)>& maxIndexOf) {
  const CodeReader code(image);
  LongestPath path(code, maxIndexOf);
  std::vector<int> cycles;
  for (const uint16_t start : FlagClears(code)) cycles.push_back(path.From(start));
  return cycles;
}

}  // namespace brasslark

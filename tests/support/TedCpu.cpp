/*
 * Interprets 6502 machine code and records when the program writes the registers 0xFF11 and
 * 0xFF19, each with its cycle. LoadProgram puts a program into RAM, then Run calls Step until
 * enough sound writes are recorded or the cycle limit is reached. Step looks the opcode up in a
 * table, works out address and access cycle, and only then executes, because Read and Write use
 * that cycle for the timer and the recordings. The timer is not counted along with each cycle but
 * brought up to date when a register from 0xFF00 to 0xFF3F is accessed. Step takes no interrupts,
 * so a program sees the timer by reading 0xFF09.
 */
#include "support/TedCpu.h"

#include <stdexcept>

namespace testsupport {

namespace {

enum class Mode { Implied, Accumulator, Immediate, ZeroPage, ZeroPageX, ZeroPageY, Absolute, AbsoluteX, AbsoluteY,
                  Indirect, IndirectX, IndirectY, Relative };

// Unknown comes first and is the default of a table entry. BRK (0x00) and RTI (0x40) have no
// entry, so a program that runs into one stops with an exception.
enum class Op { Unknown, ADC, AND, ASL, BCC, BCS, BEQ, BIT, BMI, BNE, BPL, BVC, BVS, CLC, CLD, CLI, CLV, CMP, CPX,
                CPY, DEC, DEX, DEY, EOR, INC, INX, INY, JMP, JSR, LDA, LDX, LDY, LSR, NOP, ORA, PHA, PHP, PLA, PLP,
                ROL, ROR, RTS, SBC, SEC, SED, SEI, STA, STX, STY, TAX, TAY, TSX, TXA, TXS, TYA };

// One entry of the opcode table. The cycles are the base count, to which Step adds those for
// crossed pages and taken branches.
struct Decoded {
  Op op = Op::Unknown;
  Mode mode = Mode::Implied;
  int cycles = 0;
  bool pagePenalty = false;  // a read whose index crosses a page takes one cycle more
};

// The documented NMOS 6502 opcodes and their cycles.
const std::array<Decoded, 256>& Opcodes() {
  // Filled on the first call and shared by all later ones.
  static const std::array<Decoded, 256> table = [] {
    std::array<Decoded, 256> t{};
    const auto set = [&](int code, Op op, Mode mode, int cycles, bool penalty = false) {
      t[static_cast<std::size_t>(code)] = {op, mode, cycles, penalty};
    };
    // The eight "group one" instructions share their addressing modes.
    const auto groupOne = [&](Op op, int base, bool store) {
      // A store has no immediate form, so 0x89 stays Unknown. For the others the code is the sum
      // of both parts: LDA, 0xA0 + 0x09, is 0xA9.
      if (!store) set(base + 0x09, op, Mode::Immediate, 2);
      set(base + 0x05, op, Mode::ZeroPage, 3);
      set(base + 0x15, op, Mode::ZeroPageX, 4);
      set(base + 0x0D, op, Mode::Absolute, 4);
      set(base + 0x1D, op, Mode::AbsoluteX, store ? 5 : 4, !store);
      set(base + 0x19, op, Mode::AbsoluteY, store ? 5 : 4, !store);
      set(base + 0x01, op, Mode::IndirectX, 6);
      set(base + 0x11, op, Mode::IndirectY, store ? 6 : 5, !store);
    };
    groupOne(Op::ORA, 0x00, false);
    groupOne(Op::AND, 0x20, false);
    groupOne(Op::EOR, 0x40, false);
    groupOne(Op::ADC, 0x60, false);
    // The indexed forms of a store take the longer time whether or not a page is crossed, hence 5
    // or 6 cycles and no penalty.
    groupOne(Op::STA, 0x80, true);
    groupOne(Op::LDA, 0xA0, false);
    groupOne(Op::CMP, 0xC0, false);
    groupOne(Op::SBC, 0xE0, false);
    // Shifts and increments: read, change, write.
    const auto readModifyWrite = [&](Op op, int base, bool accumulator) {
      // DEC and INC must not set this form: 0xCA and 0xEA belong to DEX and NOP.
      if (accumulator) set(base + 0x0A, op, Mode::Accumulator, 2);
      set(base + 0x06, op, Mode::ZeroPage, 5);
      set(base + 0x16, op, Mode::ZeroPageX, 6);
      set(base + 0x0E, op, Mode::Absolute, 6);
      set(base + 0x1E, op, Mode::AbsoluteX, 7);
    };
    readModifyWrite(Op::ASL, 0x00, true);
    readModifyWrite(Op::ROL, 0x20, true);
    readModifyWrite(Op::LSR, 0x40, true);
    readModifyWrite(Op::ROR, 0x60, true);
    readModifyWrite(Op::DEC, 0xC0, false);
    readModifyWrite(Op::INC, 0xE0, false);
    // The 2 cycles are those of a branch not taken.
    for (const auto& [code, op] : {std::pair{0x10, Op::BPL}, {0x30, Op::BMI}, {0x50, Op::BVC}, {0x70, Op::BVS},
                                   {0x90, Op::BCC}, {0xB0, Op::BCS}, {0xD0, Op::BNE}, {0xF0, Op::BEQ}}) {
      set(code, op, Mode::Relative, 2);
    }
    set(0x24, Op::BIT, Mode::ZeroPage, 3);
    set(0x2C, Op::BIT, Mode::Absolute, 4);
    set(0xA2, Op::LDX, Mode::Immediate, 2);
    set(0xA6, Op::LDX, Mode::ZeroPage, 3);
    set(0xB6, Op::LDX, Mode::ZeroPageY, 4);
    set(0xAE, Op::LDX, Mode::Absolute, 4);
    set(0xBE, Op::LDX, Mode::AbsoluteY, 4, true);
    set(0xA0, Op::LDY, Mode::Immediate, 2);
    set(0xA4, Op::LDY, Mode::ZeroPage, 3);
    set(0xB4, Op::LDY, Mode::ZeroPageX, 4);
    set(0xAC, Op::LDY, Mode::Absolute, 4);
    set(0xBC, Op::LDY, Mode::AbsoluteX, 4, true);
    set(0x86, Op::STX, Mode::ZeroPage, 3);
    set(0x96, Op::STX, Mode::ZeroPageY, 4);
    set(0x8E, Op::STX, Mode::Absolute, 4);
    set(0x84, Op::STY, Mode::ZeroPage, 3);
    set(0x94, Op::STY, Mode::ZeroPageX, 4);
    set(0x8C, Op::STY, Mode::Absolute, 4);
    set(0xE0, Op::CPX, Mode::Immediate, 2);
    set(0xE4, Op::CPX, Mode::ZeroPage, 3);
    set(0xEC, Op::CPX, Mode::Absolute, 4);
    set(0xC0, Op::CPY, Mode::Immediate, 2);
    set(0xC4, Op::CPY, Mode::ZeroPage, 3);
    set(0xCC, Op::CPY, Mode::Absolute, 4);
    set(0x4C, Op::JMP, Mode::Absolute, 3);
    set(0x6C, Op::JMP, Mode::Indirect, 5);
    set(0x20, Op::JSR, Mode::Absolute, 6);
    set(0x60, Op::RTS, Mode::Implied, 6);
    set(0x48, Op::PHA, Mode::Implied, 3);
    set(0x08, Op::PHP, Mode::Implied, 3);
    set(0x68, Op::PLA, Mode::Implied, 4);
    set(0x28, Op::PLP, Mode::Implied, 4);
    for (const auto& [code, op] :
         {std::pair{0x18, Op::CLC}, {0xD8, Op::CLD}, {0x58, Op::CLI}, {0xB8, Op::CLV}, {0x38, Op::SEC},
          {0xF8, Op::SED}, {0x78, Op::SEI}, {0xCA, Op::DEX}, {0x88, Op::DEY}, {0xE8, Op::INX}, {0xC8, Op::INY},
          {0xAA, Op::TAX}, {0xA8, Op::TAY}, {0xBA, Op::TSX}, {0x8A, Op::TXA}, {0x9A, Op::TXS}, {0x98, Op::TYA},
          {0xEA, Op::NOP}}) {
      set(code, op, Mode::Implied, 2);
    }
    return t;
  }();
  return table;
}

// 0x12FF and 0x1300 are neighbours but lie on different pages.
bool SamePage(uint16_t a, uint16_t b) { return (a >> 8) == (b >> 8); }

// I/O runs from IoStart up to just below TedStart, and the TED registers from TedStart up to and
// including TedEnd. Addresses from 0xFF40 on are ordinary memory again.
constexpr uint16_t IoStart = 0xFD00;
constexpr uint16_t TedStart = 0xFF00;
constexpr uint16_t TedEnd = 0xFF3F;

}  // namespace

TedCpu::TedCpu(TedMachineKind machine) : machine_(machine) {}

// The first two bytes are the load address, low byte first: 0x01 0x10 loads at 0x1001. The bytes
// go straight to RAM, so a file that covers the register addresses switches nothing. The entry
// point is the caller's choice and need not be the load address.
void TedCpu::LoadProgram(const std::vector<uint8_t>& file, uint16_t entry) {
  if (file.size() < 2) throw std::runtime_error("a program file holds its load address first");
  const uint16_t load = static_cast<uint16_t>(file[0] | file[1] << 8);
  for (std::size_t i = 2; i < file.size(); ++i) Ram(static_cast<uint16_t>(load + i - 2)) = file[i];
  pc_ = entry;
  // The stack is empty: the first push goes to 0x01FF.
  s_ = 0xFF;
}

// The C16 has 16 KB that repeat through the address space, so 0x4001 and 0x0001 are the same byte.
uint8_t& TedCpu::Ram(uint16_t address) {
  return ram_[machine_ == TedMachineKind::C16 ? address & 0x3FFF : address];
}

uint8_t TedCpu::Peek(uint16_t address) const {
  if (address >= TedStart && address <= TedEnd) return address == 0xFF09 ? interruptFlags_ : 0;
  if (address >= IoStart && address < TedStart) return 0xFF;  // ports and latches, no RAM
  // With the ROMs in, the upper half reads ROM: a byte that is no RAM's.
  if (!romsOut_ && address >= 0x8000) return static_cast<uint8_t>((address >> 8) ^ 0x5A);
  return ram_[machine_ == TedMachineKind::C16 ? address & 0x3FFF : address];
}

// Handles the run-downs due up to and including toCycle. The timer counts once in two cycles, and
// a reload value of 0 means 65536. With a reload of 100 started at cycle 1000, a call for cycle
// 1450 handles 1200 and 1400 and leaves 1600 as the next.
void TedCpu::AdvanceTimer(int64_t toCycle) {
  if (!timerRunning_) return;
  const int64_t period = 2 * int64_t{timerReload_ == 0 ? 65536 : timerReload_};
  // Several run-downs may have passed since the last access. They set the same flag, so the
  // program cannot tell how many there were.
  while (nextRunDown_ <= toCycle) {
    interruptFlags_ |= 0x08;
    nextRunDown_ += period;
  }
}

// Data reads come through here so that 0xFF09 shows the flag as of this very cycle; opcodes,
// operands and pointers use Peek.
uint8_t TedCpu::Read(uint16_t address) {
  if (address >= TedStart && address <= TedEnd) AdvanceTimer(accessCycle_);
  return Peek(address);
}

void TedCpu::Write(uint16_t address, uint8_t value) {
  if (address >= TedStart && address <= TedEnd) {
    // Earlier run-downs must be settled before the register changes. Otherwise one that came
    // before a write to 0xFF09 would set the flag again after the program had cleared it.
    AdvanceTimer(accessCycle_);
    switch (address) {
      case 0xFF00:  // the low byte stops the timer
        timerReload_ = static_cast<uint16_t>((timerReload_ & 0xFF00) | value);
        timerRunning_ = false;
        break;
      case 0xFF01:  // the high byte starts it
        timerReload_ = static_cast<uint16_t>((timerReload_ & 0x00FF) | value << 8);
        timerRunning_ = true;
        // Counts a full period from the cycle of this write. A program has to write the low byte
        // first, as writing it afterwards would stop the timer again.
        nextRunDown_ = accessCycle_ + 2 * int64_t{timerReload_ == 0 ? 65536 : timerReload_};
        break;
      // A 1 bit clears its flag and a 0 bit leaves it alone: writing 0x08 clears the timer's flag.
      case 0xFF09: interruptFlags_ = static_cast<uint8_t>(interruptFlags_ & ~value); break;
      case 0xFF11: sound_.push_back({accessCycle_, value}); break;
      case 0xFF19: border_.push_back({accessCycle_, value}); break;
      // The address alone does the switching; the value written does not matter.
      case 0xFF3E: romsOut_ = false; break;
      case 0xFF3F: romsOut_ = true; break;
      default: break;
    }
    return;
  }
  if (address >= IoStart && address < TedStart) return;
  // Also reached while the ROMs are in: the byte lands in the RAM beneath and can be read once
  // they are out.
  Ram(address) = value;
}

// Both limits are totals, not amounts to add: a second call with the same numbers does nothing.
// The last instruction is finished even if it passes maxCycles.
void TedCpu::Run(std::size_t soundWrites, int64_t maxCycles) {
  while (sound_.size() < soundWrites && cycle_ < maxCycles) Step();
}

void TedCpu::Step() {
  // Kept for the error message, since pc_ moves on with the fetch.
  const uint16_t at = pc_;
  const uint8_t opcode = Peek(pc_++);
  const Decoded d = Opcodes()[opcode];
  if (d.op == Op::Unknown) {
    throw std::runtime_error("unknown opcode " + std::to_string(opcode) + " at " + std::to_string(at));
  }
  // Crossed pages are added before the access cycle is worked out, so a late access is recorded
  // late. An absolute STA that starts at cycle 100 takes 4 cycles and writes at 103.
  int cycles = d.cycles;
  uint16_t address = 0;
  uint8_t operand = 0;
  const auto fetchWord = [&] {
    const uint16_t low = Peek(pc_++);
    return static_cast<uint16_t>(low | Peek(pc_++) << 8);
  };
  // The second byte stays in page zero: a pointer at 0xFF takes its high byte from 0x00.
  const auto zeroPageWord = [&](uint8_t zp) {
    return static_cast<uint16_t>(Peek(zp) | Peek(static_cast<uint8_t>(zp + 1)) << 8);
  };
  switch (d.mode) {
    case Mode::Implied: case Mode::Accumulator: break;
    case Mode::Immediate: operand = Peek(pc_++); break;
    case Mode::ZeroPage: address = Peek(pc_++); break;
    // The sum wraps within page zero: 0xF0 with X = 0x20 gives 0x10.
    case Mode::ZeroPageX: address = static_cast<uint8_t>(Peek(pc_++) + x_); break;
    case Mode::ZeroPageY: address = static_cast<uint8_t>(Peek(pc_++) + y_); break;
    case Mode::Absolute: address = fetchWord(); break;
    case Mode::AbsoluteX: case Mode::AbsoluteY: {
      const uint16_t base = fetchWord();
      address = static_cast<uint16_t>(base + (d.mode == Mode::AbsoluteX ? x_ : y_));
      // LDA 0x12F0,X with X = 0x20 reads 0x1310 on the next page and takes 5 cycles instead of 4.
      if (d.pagePenalty && !SamePage(base, address)) ++cycles;
      break;
    }
    case Mode::Indirect: {
      const uint16_t pointer = fetchWord();
      // The 6502 does not carry into the pointer's high byte.
      address = static_cast<uint16_t>(Peek(pointer) |
                                      Peek(static_cast<uint16_t>((pointer & 0xFF00) | ((pointer + 1) & 0xFF))) << 8);
      break;
    }
    // X is added before the pointer is fetched and selects which pointer is used; Y, below, is
    // added to the address the pointer holds.
    case Mode::IndirectX: address = zeroPageWord(static_cast<uint8_t>(Peek(pc_++) + x_)); break;
    case Mode::IndirectY: {
      const uint16_t base = zeroPageWord(Peek(pc_++));
      address = static_cast<uint16_t>(base + y_);
      if (d.pagePenalty && !SamePage(base, address)) ++cycles;
      break;
    }
    case Mode::Relative: {
      const auto offset = static_cast<int8_t>(Peek(pc_++));
      // pc_ already stands behind the operand. A branch at 0x1000 with offset 0xFE, which is -2,
      // leads from 0x1002 back to itself.
      address = static_cast<uint16_t>(pc_ + offset);
      break;
    }
  }
  // Every memory access that counts here (I/O) is an instruction's last cycle.
  accessCycle_ = cycle_ + cycles - 1;
  // Reads when an operation asks for it, so that a store does not read the register it is about to
  // write.
  const auto load = [&]() -> uint8_t { return d.mode == Mode::Immediate ? operand : Read(address); };
  const auto setZn = [&](uint8_t value) {
    zero_ = value == 0;
    negative_ = (value & 0x80) != 0;
    return value;
  };
  const auto branch = [&](bool taken) {
    if (!taken) return;
    // A branch accesses no data, so adding cycles after accessCycle_ was set does no harm.
    cycles += SamePage(pc_, address) ? 1 : 2;
    pc_ = address;
  };
  const auto compare = [&](uint8_t reg) {
    const uint8_t value = load();
    // Carry set means no borrow. Comparing 0x10 with 0x20 clears it, and the difference 0xF0 sets
    // the negative flag.
    carry_ = reg >= value;
    setZn(static_cast<uint8_t>(reg - value));
  };
  const auto add = [&](uint8_t value) {
    const int sum = a_ + value + (carry_ ? 1 : 0);
    // Set when both inputs have the same sign and the sum has the other: 0x7F + 0x01 gives 0x80,
    // with overflow but no carry. It needs the old A, so it comes before the assignment.
    overflow_ = (~(a_ ^ value) & (a_ ^ sum) & 0x80) != 0;
    carry_ = sum > 0xFF;
    a_ = setZn(static_cast<uint8_t>(sum));
  };
  // Read, change and write back, in A or in memory.
  const auto modify = [&](auto change) {
    if (d.mode == Mode::Accumulator) {
      a_ = setZn(change(a_));
    } else {
      Write(address, setZn(change(Read(address))));
    }
  };
  // Stores first and then moves down, and pull moves up first, so s_ names the next free byte.
  // Being a byte, it wraps within page 1.
  const auto push = [&](uint8_t value) { Write(static_cast<uint16_t>(0x100 | s_--), value); };
  const auto pull = [&]() { return Read(static_cast<uint16_t>(0x100 | ++s_)); };
  const auto status = [&]() {
    // The two bits of 0x30 are set whatever the flags are, and PLP ignores them.
    return static_cast<uint8_t>((negative_ ? 0x80 : 0) | (overflow_ ? 0x40 : 0) | 0x30 | (decimal_ ? 0x08 : 0) |
                                (interruptsOff_ ? 0x04 : 0) | (zero_ ? 0x02 : 0) | (carry_ ? 0x01 : 0));
  };
  switch (d.op) {
    case Op::Unknown: break;
    case Op::ADC: add(load()); break;
    // Subtracting is adding the complement, with the carry as "no borrow": 5 - 3 with carry set is
    // 5 + 0xFC + 1 = 0x102, so A is 2 and carry stays set.
    case Op::SBC: add(static_cast<uint8_t>(~load())); break;
    case Op::AND: a_ = setZn(a_ & load()); break;
    case Op::ORA: a_ = setZn(a_ | load()); break;
    case Op::EOR: a_ = setZn(a_ ^ load()); break;
    case Op::ASL: modify([&](uint8_t v) { carry_ = (v & 0x80) != 0; return static_cast<uint8_t>(v << 1); }); break;
    case Op::LSR: modify([&](uint8_t v) { carry_ = (v & 1) != 0; return static_cast<uint8_t>(v >> 1); }); break;
    case Op::ROL:
      modify([&](uint8_t v) {
        // The old carry is shifted in, so it must be saved before the outgoing bit replaces it.
        const bool in = carry_;
        carry_ = (v & 0x80) != 0;
        return static_cast<uint8_t>(v << 1 | (in ? 1 : 0));
      });
      break;
    case Op::ROR:
      modify([&](uint8_t v) {
        const bool in = carry_;
        carry_ = (v & 1) != 0;
        return static_cast<uint8_t>(v >> 1 | (in ? 0x80 : 0));
      });
      break;
    case Op::INC: modify([](uint8_t v) { return static_cast<uint8_t>(v + 1); }); break;
    case Op::DEC: modify([](uint8_t v) { return static_cast<uint8_t>(v - 1); }); break;
    case Op::BIT: {
      const uint8_t value = Read(address);
      zero_ = (a_ & value) == 0;
      // Negative and overflow come from the memory byte itself, not from the AND, and A is
      // unchanged.
      negative_ = (value & 0x80) != 0;
      overflow_ = (value & 0x40) != 0;
      break;
    }
    case Op::BCC: branch(!carry_); break;
    case Op::BCS: branch(carry_); break;
    case Op::BEQ: branch(zero_); break;
    case Op::BNE: branch(!zero_); break;
    case Op::BMI: branch(negative_); break;
    case Op::BPL: branch(!negative_); break;
    case Op::BVC: branch(!overflow_); break;
    case Op::BVS: branch(overflow_); break;
    case Op::CLC: carry_ = false; break;
    case Op::SEC: carry_ = true; break;
    case Op::CLD: decimal_ = false; break;
    case Op::SED: decimal_ = true; break;
    case Op::CLI: interruptsOff_ = false; break;
    case Op::SEI: interruptsOff_ = true; break;
    case Op::CLV: overflow_ = false; break;
    case Op::CMP: compare(a_); break;
    case Op::CPX: compare(x_); break;
    case Op::CPY: compare(y_); break;
    case Op::DEX: x_ = setZn(static_cast<uint8_t>(x_ - 1)); break;
    case Op::DEY: y_ = setZn(static_cast<uint8_t>(y_ - 1)); break;
    case Op::INX: x_ = setZn(static_cast<uint8_t>(x_ + 1)); break;
    case Op::INY: y_ = setZn(static_cast<uint8_t>(y_ + 1)); break;
    case Op::JMP: pc_ = address; break;
    case Op::JSR: {
      // The pushed address is that of JSR's own last byte, and RTS adds the missing 1. A JSR at
      // 0x1000 pushes 0x1002 and returns to 0x1003.
      const auto back = static_cast<uint16_t>(pc_ - 1);
      push(static_cast<uint8_t>(back >> 8));
      push(static_cast<uint8_t>(back & 0xFF));
      pc_ = address;
      break;
    }
    case Op::RTS: {
      // Pulled in a statement of its own, because the low byte was pushed last and must come off
      // first.
      const uint8_t low = pull();
      pc_ = static_cast<uint16_t>((low | pull() << 8) + 1);
      break;
    }
    case Op::LDA: a_ = setZn(load()); break;
    case Op::LDX: x_ = setZn(load()); break;
    case Op::LDY: y_ = setZn(load()); break;
    case Op::STA: Write(address, a_); break;
    case Op::STX: Write(address, x_); break;
    case Op::STY: Write(address, y_); break;
    case Op::NOP: break;
    case Op::PHA: push(a_); break;
    case Op::PHP: push(status()); break;
    case Op::PLA: a_ = setZn(pull()); break;
    case Op::PLP: {
      const uint8_t p = pull();
      negative_ = p & 0x80;
      overflow_ = p & 0x40;
      decimal_ = p & 0x08;
      interruptsOff_ = p & 0x04;
      zero_ = p & 0x02;
      carry_ = p & 0x01;
      break;
    }
    case Op::TAX: x_ = setZn(a_); break;
    case Op::TAY: y_ = setZn(a_); break;
    case Op::TXA: a_ = setZn(x_); break;
    case Op::TYA: a_ = setZn(y_); break;
    case Op::TSX: x_ = setZn(s_); break;
    // Unlike the other transfers, this one leaves the flags alone.
    case Op::TXS: s_ = x_; break;
  }
  // Comes last: until here cycle_ is the cycle at which the instruction started.
  cycle_ += cycles;
}

}  // namespace testsupport

#pragma once

// A small 6502 with the parts of the TED a player program meets, for tests
// that run the programs this tool writes at the CPU: every instruction takes
// its documented number of cycles (with the extra cycle of an indexed read
// that crosses a page and of a taken branch), timer 1 counts down one clock
// every two CPU cycles (the display is off) and sets its flag in $FF09, a
// write of ones to $FF09 clears flags, the write to $FF3F maps the ROMs out,
// and every write to $FF11 and $FF19 is logged with the cycle it lands on.
// Memory is a Plus/4's 64 KB (the I/O area from $FD00 reads no RAM) or a
// C16's 16 KB, which repeats every 16 KB.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

enum class TedMachineKind { Plus4, C16 };

struct TedWrite {
  int64_t Cycle;  // the CPU cycle the write lands on
  uint8_t Value;
};

class TedCpu {
 public:
  explicit TedCpu(TedMachineKind machine = TedMachineKind::Plus4);

  // Loads a program file (load address, then the bytes) as LOAD does and
  // sets the CPU to start it as SYS does: at entry, with the stack empty.
  void LoadProgram(const std::vector<uint8_t>& file, uint16_t entry);

  // Runs until soundWrites writes to $FF11 are logged or maxCycles have
  // passed. Throws std::runtime_error for an opcode it does not know (the
  // player should hold none), naming it and its address.
  void Run(std::size_t soundWrites, int64_t maxCycles);

  const std::vector<TedWrite>& SoundWrites() const { return sound_; }
  const std::vector<TedWrite>& BorderWrites() const { return border_; }
  int64_t Cycle() const { return cycle_; }
  // A byte as the CPU reads it now.
  uint8_t Peek(uint16_t address) const;

 private:
  uint8_t Read(uint16_t address);
  void Write(uint16_t address, uint8_t value);
  uint8_t& Ram(uint16_t address);
  void Step();
  void AdvanceTimer(int64_t toCycle);

  TedMachineKind machine_;
  std::array<uint8_t, 65536> ram_{};
  bool romsOut_ = false;
  // Registers and flags.
  uint8_t a_ = 0, x_ = 0, y_ = 0, s_ = 0xFF;
  uint16_t pc_ = 0;
  bool carry_ = false, zero_ = false, interruptsOff_ = false, decimal_ = false, overflow_ = false,
       negative_ = false;
  int64_t cycle_ = 0;
  // The cycle the current instruction's memory access lands on: its last.
  int64_t accessCycle_ = 0;
  // Timer 1.
  uint16_t timerReload_ = 0;
  bool timerRunning_ = false;
  int64_t nextRunDown_ = 0;
  uint8_t interruptFlags_ = 0;
  std::vector<TedWrite> sound_;
  std::vector<TedWrite> border_;
};

}  // namespace testsupport

#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/conversions/Conversion.h"
#include "main/core/LogSink.h"
#include "main/core/StorageWidth.h"
#include "main/player/PlayerOptions.h"

namespace brasslark {

// What the Plus/4 player program is built from, for one converted file.
struct PlayerSettings {
  StorageWidth BitsPerSample = StorageWidth::Bits8;
  const TConversion* Conversion = nullptr;  // ValueCount, PlayerTable; null reads as an empty one
  uint8_t EofByte = 255;
  uint8_t SpeedByte = DefaultSpeed;
  int FlashColor = DefaultFlashColor;       // 0..15
};

// The program loads at $1001, so file offset i (from 2, behind the load
// address) lies at $0FFF + i on the machine.
inline constexpr uint16_t LoadAddress = 0x1001;

// A program's last byte must lie below its machine's limit. The player maps
// the ROMs out, so reads see RAM everywhere but in the Plus/4's I/O area,
// which begins at $FD00; the C16 and C116 have 16 KB of RAM, which repeats
// from $4000 up, so a byte there reads low memory instead.
inline constexpr uint32_t Plus4ProgramLimit = 0xFD00;
inline constexpr uint32_t C16ProgramLimit = 0x4000;
constexpr uint32_t ProgramLimitOf(TargetMachine machine) {
  switch (machine) {
    case TargetMachine::Plus4: return Plus4ProgramLimit;
    case TargetMachine::C16: return C16ProgramLimit;
  }
  return C16ProgramLimit;  // not reached: the switch names every machine
}

// The byte the loop compares every data byte with.
inline constexpr uint16_t EndMarkerAddress = 0x100D;
// Where SYS 4110 enters the machine code.
inline constexpr uint16_t EntryAddress = 0x100E;

// Where a reader of a program file finds what the player was built with: file
// offset i lies at FileOffsetBase + i once loaded. The initialisation's
// operands hold the speed byte (LDA #speed) and the data address (LDA #<data,
// LDA #>data); the volume table's address comes from PlayerLayoutFor.
inline constexpr uint16_t FileOffsetBase = LoadAddress - 2;
inline constexpr uint16_t SpeedByteAddress = 0x1013;
inline constexpr uint16_t DataLowAddress = 0x1020;
inline constexpr uint16_t DataHighAddress = 0x1024;

// Where the loop finds its tables and data. The colour table and the data
// follow the volume table on the assumption that the player table holds one
// byte per value; all sums wrap at 64 KiB like the 6502's addresses.
struct PlayerLayout {
  uint16_t VolumeTable;  // the first address after the width's code
  uint16_t ColorTable;   // VolumeTable + ValueCount
  uint16_t Data;         // VolumeTable + 2 * ValueCount
};
PlayerLayout PlayerLayoutFor(StorageWidth width, int32_t valueCount);

// Appends 6502 code and tables to a program image. The image grows as
// needed, so no conversion's tables can overflow it.
class PlayerEmitter {
 public:
  void Emit(uint8_t value);
  void Emit(std::initializer_list<uint8_t> values);
  // An address operand: low byte first, as the 6502 reads it.
  void EmitAddress(uint16_t address);
  // A comma-separated list of number text, one byte (the low 8 bits) per item:
  // "1,2" and "1,2," give 01 02, "1,,2" gives 01 00 02, "" gives 00. An item
  // that is no number gives 0. Returns the number of bytes appended.
  int EmitList(std::string_view text);
  // The operand of a relative branch whose next instruction lies behind it,
  // landing on target.
  void EmitBranch(uint16_t target);

  // The machine address the next byte will have.
  uint16_t Address() const;
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// The load address, the BASIC line "0 SYS 4110" that starts the machine code
// at EntryAddress, and the byte at EndMarkerAddress before it.
void EmitBasicStart(PlayerEmitter& image, uint8_t endMarker);

// The program image: load address, BASIC start line, end marker, the player
// for the width, the volume and colour tables. Written ahead of the data.
// Logs a "Warning: " line when the player table does not hold one byte per
// value, since the loop then reads its colours and data from the wrong place.
std::vector<uint8_t> BuildPlayerImage(const PlayerSettings& settings, LogSink& sink);

// The text of that "Warning: " line for the conversion, or nothing when its
// player table holds one byte per value. It depends on the conversion alone.
std::optional<std::string> PlayerTableWarning(const TConversion& conversion);

}  // namespace brasslark

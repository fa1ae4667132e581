#include "main/player/DeltaPlayerImage.h"

#include <algorithm>
#include <stdexcept>

namespace brasslark {

namespace {

constexpr uint32_t Page = 256;
constexpr uint16_t NextTableLength = 256;

// Zero page: the data pointer (its low byte stays 0, Y holds the rest), the
// state, the data byte being played and the colour of its last value.
constexpr uint8_t PointerLow = 0xC0;
constexpr uint8_t PointerHigh = 0xC1;
constexpr uint8_t State = 0xC2;
constexpr uint8_t Codes = 0xC3;
constexpr uint8_t Color = 0xC4;

uint8_t Low(uint32_t address) { return static_cast<uint8_t>(address & 0xFF); }
uint8_t High(uint32_t address) { return static_cast<uint8_t>((address >> 8) & 0xFF); }

// A table of length bytes at address: its reads with an index below length
// stay on one page.
bool StaysOnItsPage(uint32_t address, int length) { return (address % Page) + static_cast<uint32_t>(length) <= Page; }

// The next state and its level, from the code in bits 6-7 of A, then the
// wait for timer 1, after which $FF11 is written at once: every value takes
// the same number of cycles from the timer's flag to the write.
void EmitStep(PlayerEmitter& image, const DeltaLayout& layout, bool keepsColor) {
  image.Emit({0x05, State});  // ORA state: code × 64 + state
  image.Emit(0xAA);           // TAX
  image.Emit(0xBD);           // LDA next,X
  image.EmitAddress(layout.NextTable);
  image.Emit({0x85, State});  // STA state
  image.Emit(0xAA);           // TAX
  if (keepsColor) {
    image.Emit(0xBD);         // LDA colour,X
    image.EmitAddress(layout.ColorTable);
    image.Emit({0x85, Color});  // STA colour
  }
  image.Emit(0xBD);           // LDA level,X
  image.EmitAddress(layout.SoundControlTable);
  image.Emit(0xAA);           // TAX
  image.Emit({
      0xA9, 0x08,             // LDA #$08: the timer 1 flag
      0x2C, 0x09, 0xFF,       // BIT $FF09
      0xF0, 0xFB,             // BEQ back to the BIT until the timer has run down
      0x8E, 0x11, 0xFF,       // STX $FF11
      0x8D, 0x09, 0xFF,       // STA $FF09: clear the flag
  });
}

// Sets the data pointer to the first data byte: Y its low byte, $C1 its high.
void EmitDataStart(PlayerEmitter& image, const DeltaLayout& layout) {
  image.Emit({0xA0, Low(layout.Data)});   // LDY #<data
  image.Emit({0xA2, High(layout.Data)});  // LDX #>data
  image.Emit({0x86, PointerHigh});        // STX $C1
}

}  // namespace

DeltaLayout DeltaLayoutFor(int states, std::size_t dataBytes) {
  DeltaLayout layout{};
  uint32_t next = DeltaCodeEnd;
  bool levelsPlaced = false;
  bool colorsPlaced = false;
  // The small tables go into what is left of the code's last page if they
  // fit there.
  if (StaysOnItsPage(next, states)) {
    layout.SoundControlTable = static_cast<uint16_t>(next);
    next += static_cast<uint32_t>(states);
    levelsPlaced = true;
    if (StaysOnItsPage(next, states) && next % Page != 0) {
      layout.ColorTable = static_cast<uint16_t>(next);
      next += static_cast<uint32_t>(states);
      colorsPlaced = true;
    }
  }
  next = (next + Page - 1) / Page * Page;
  layout.NextTable = static_cast<uint16_t>(next);
  next += NextTableLength;
  if (!levelsPlaced) {
    layout.SoundControlTable = static_cast<uint16_t>(next);
    next += static_cast<uint32_t>(states);
  }
  if (!colorsPlaced) {
    layout.ColorTable = static_cast<uint16_t>(next);
    next += static_cast<uint32_t>(states);
  }
  layout.TablesEnd = static_cast<uint16_t>(next);
  const uint32_t end = (next + static_cast<uint32_t>(std::max<std::size_t>(dataBytes, 1)) + Page - 1) / Page * Page;
  layout.DataEnd = end;
  layout.Data = static_cast<uint16_t>(end - std::max<std::size_t>(dataBytes, 1));
  return layout;
}

std::size_t DeltaDataRoom(int states, uint32_t limit) {
  const uint32_t tablesEnd = DeltaLayoutFor(states, 1).TablesEnd;
  // The limits are page boundaries, where the data may end.
  const uint32_t end = limit / Page * Page;
  return end > tablesEnd ? end - tablesEnd : 0;
}

std::vector<uint8_t> BuildDeltaPlayerImage(const DeltaPlayerSettings& settings) {
  static const DeltaTable NoTable{{0x90}, {0}, 1, {{0, 0, 0, 0}}, 0};
  const DeltaTable& table = settings.Table && settings.Table->States() > 0 ? *settings.Table : NoTable;
  const int states = std::min(table.States(), MaxDeltaStates);
  const DeltaLayout layout = DeltaLayoutFor(states, settings.DataBytes);

  PlayerEmitter image;
  // No end marker: the loop watches its pointer.
  EmitBasicStart(image, 0x00);
  image.Emit({
      0x78,                    // SEI: nothing may interrupt the timing
      0x8D, 0x3F, 0xFF,        // STA $FF3F: RAM everywhere, the data may reach $8000 and up
      0xA9, settings.SpeedByte,  // LDA #speed
      0xA2, 0x00,              // LDX #0
      0x8E, 0x06, 0xFF,        // STX $FF06: display off, the CPU runs at the fast clock
      0x8D, 0x00, 0xFF,        // STA $FF00: timer 1 reload, low byte
      0x8E, 0x01, 0xFF,        // STX $FF01: high byte 0, which also starts the timer
      0x86, PointerLow,        // STX $C0: the pointer's low byte stays 0
  });
  EmitDataStart(image, layout);
  image.Emit({0xA9, table.Start, 0x85, State});  // LDA #start; STA state
  if (image.Address() != DeltaStartAddress + 3) throw std::logic_error("the delta player's settings moved");

  // Four codes to a data byte; each step brings its code to bits 6-7 with
  // the fewest shifts (DeltaCodeShifts), and the pointer's work is spread
  // over the steps that have time for it.
  const uint16_t loop = image.Address();
  image.Emit({0xB1, PointerLow});  // LDA ($C0),Y: the next data byte
  image.Emit({0x85, Codes});       // STA codes
  image.Emit({0x29, 0xC0});        // AND #$C0: its first code
  EmitStep(image, layout, false);
  image.Emit({0xC8, 0xD0, 0x02, 0xE6, PointerHigh});  // INY; BNE +2; INC $C1: the next data byte

  image.Emit({0xA5, Codes, 0x6A, 0x6A, 0x6A, 0x29, 0xC0});  // LDA codes; 3 × ROR A; AND #$C0: bits 0-1
  EmitStep(image, layout, false);
  // At the data's end the pointer starts over; the state goes on, since
  // the data ends in the state it began from.
  image.Emit({0xA6, PointerHigh, 0xE0, High(layout.DataEnd), 0xD0, 0x06});  // LDX $C1; CPX #>end; BNE +6
  EmitDataStart(image, layout);

  image.Emit({0xA5, Codes, 0x0A, 0x0A, 0x29, 0xC0});  // LDA codes; 2 × ASL A; AND #$C0: bits 4-5
  EmitStep(image, layout, false);

  image.Emit({0xA5, Codes, 0x0A, 0x0A, 0x0A, 0x0A, 0x29, 0xC0});  // LDA codes; 4 × ASL A; AND #$C0: bits 2-3
  EmitStep(image, layout, true);
  // The border shows the level of every fourth value: once a data byte,
  // where the loop has cycles to spare, so the flash costs it no pace.
  image.Emit({0xA5, Color, 0x8D, 0x19, 0xFF});  // LDA colour; STA $FF19
  image.Emit(0x4C);                             // JMP to the next data byte
  image.EmitAddress(loop);
  if (image.Address() != DeltaCodeEnd) throw std::logic_error("the delta player's code changed its length");

  // The tables, in address order, and the gap before the data.
  std::vector<uint8_t> bytes = image.TakeBytes();
  const auto at = [&](uint32_t address) -> uint8_t& {
    const std::size_t offset = address - FileOffsetBase;
    if (bytes.size() <= offset) bytes.resize(offset + 1, 0);
    return bytes[offset];
  };
  for (int state = 0; state < states; ++state) {
    const auto index = static_cast<std::size_t>(state);
    at(layout.SoundControlTable + static_cast<uint32_t>(state)) = table.SoundControl[index];
    const int levelCount = std::max(table.LevelCount, 1);
    const int level = index < table.LevelIndex.size() ? table.LevelIndex[index] : 0;
    at(layout.ColorTable + static_cast<uint32_t>(state)) =
        static_cast<uint8_t>(((7 * level) / levelCount) * 16 | (settings.FlashColor & 0x0F));
    for (int code = 0; code < DeltaCodes; ++code) {
      at(layout.NextTable + static_cast<uint32_t>(code * MaxDeltaStates + state)) =
          table.Next[index][static_cast<std::size_t>(code)];
    }
  }
  bytes.resize(static_cast<std::size_t>(layout.Data - FileOffsetBase), 0);
  return bytes;
}

}  // namespace brasslark

#include "main/player/PlayerImage.h"

#include <string>

#include "stringz/Stringz.h"

namespace brasslark {

namespace {

// The first address after each width's code. The code's length does not
// depend on the tables, so these are fixed and the slots can name the tables
// before the tables are appended.
uint16_t VolumeTableAddress(StorageWidth width) {
  switch (width) {
    case StorageWidth::Bits1: return 0x1127;
    case StorageWidth::Bits2: return 0x10AB;
    case StorageWidth::Bits4: return 0x106D;
    case StorageWidth::Bits8: return 0x1065;
  }
  return 0x1065;  // not reached: the switch names every width
}

// Returns the restart address, where the data pointer is set to the start.
uint16_t EmitInitialisation(PlayerEmitter& image, uint8_t speedByte, uint16_t data) {
  image.Emit({
      0x78,                    // SEI: nothing may interrupt the timing
      0x8D, 0x3F, 0xFF,        // STA $FF3F: RAM everywhere, the data may reach $8000 and up
      0xA9, speedByte,         // LDA #speed
      0xA0, 0x00,              // LDY #0: Y stays 0, the index of LDA ($C0),Y
      0x8C, 0x06, 0xFF,        // STY $FF06: display off, the CPU runs at the fast clock
      0x8D, 0x00, 0xFF,        // STA $FF00: timer 1 reload, low byte
      0x8C, 0x01, 0xFF,        // STY $FF01: high byte 0, which also starts the timer
  });
  const uint16_t restart = image.Address();
  image.Emit({0xA9, static_cast<uint8_t>(data & 0xFF)});  // LDA #<data
  image.Emit({0x85, 0xC0});                               // STA $C0
  image.Emit({0xA9, static_cast<uint8_t>(data >> 8)});    // LDA #>data
  image.Emit({0x85, 0xC1});                               // STA $C1
  return restart;
}

// Without bit 7 of $FF11 the output depends on the voices' frequencies. Voice 1
// at $3FD and voice 2 at $3FE give the 8-bit tables their extra half steps;
// the loop runs this before every data byte.
void EmitSoundSetUp(PlayerEmitter& image) {
  image.Emit({
      0xA9, 0xFD, 0x8D, 0x0E, 0xFF,  // voice 1 frequency, low 8 bits
      0xA9, 0xFE, 0x8D, 0x0F, 0xFF,  // voice 2 frequency, low 8 bits
      0xA9, 0x03, 0x8D, 0x10, 0xFF,  // voice 2 frequency, top 2 bits
      0xAD, 0x12, 0xFF,              // LDA $FF12
      0x09, 0x03,                    // ORA #3: voice 1 frequency, top 2 bits;
      0x8D, 0x12, 0xFF,              // STA $FF12  the other bits stay as they are
  });
}

// Moves value number slot of the data byte in A into the low bits of A. The
// first value lies in the lowest bits; the last one needs no mask.
void EmitExtraction(PlayerEmitter& image, int bitsPerSample, int slot, int slots) {
  for (int shift = 0; shift < slot * bitsPerSample; ++shift) image.Emit(0x4A);  // LSR A
  if (slot < slots - 1) {
    image.Emit({0x29, static_cast<uint8_t>((1 << bitsPerSample) - 1)});  // AND #mask
  }
}

// One value: wait for timer 1, then write its volume byte to $FF11 and its
// colour to the border.
void EmitValueSlot(PlayerEmitter& image, const PlayerLayout& layout, int bitsPerSample,
                   int slot, int slots, uint16_t restart) {
  image.Emit({
      0xA9, 0x08,              // LDA #$08: the timer 1 flag
      0x2C, 0x09, 0xFF,        // BIT $FF09
      0xF0, 0xFB,              // BEQ back to the BIT until the timer has run down
      0x8D, 0x09, 0xFF,        // STA $FF09: clear the flag
      0xB1, 0xC0,              // LDA ($C0),Y: the data byte
  });
  if (slot == 0) {
    image.Emit(0xCD);          // CMP end marker
    image.EmitAddress(EndMarkerAddress);
    image.Emit(0xF0);          // BEQ restart
    image.EmitBranch(restart);
  }
  EmitExtraction(image, bitsPerSample, slot, slots);
  image.Emit({0xAA, 0xBD});    // TAX; LDA volume table,X
  image.EmitAddress(layout.VolumeTable);
  image.Emit({0x8D, 0x11, 0xFF, 0xBD});  // STA $FF11; LDA colour table,X
  image.EmitAddress(layout.ColorTable);
  image.Emit({0x8D, 0x19, 0xFF});        // STA $FF19
}

void EmitClosingStep(PlayerEmitter& image, uint16_t loopStart) {
  image.Emit({
      0xE6, 0xC0,              // INC $C0
      0xD0, 0x02,              // BNE over the next instruction
      0xE6, 0xC1,              // INC $C1
      0x4C,                    // JMP to the next data byte
  });
  image.EmitAddress(loopStart);
}

// The high nibble climbs through the luminances 0 to 6 across the values, the
// low nibble is the flash colour.
uint8_t ColorTableEntry(int32_t n, int32_t valueCount, int flashColor) {
  const int64_t level = (7 * static_cast<int64_t>(n)) / valueCount;
  return static_cast<uint8_t>((level * 16) | flashColor);
}

std::string TableMismatchWarning(const TConversion& conversion, int tableBytes) {
  return "conversion \"" + conversion.Name + "\" has " + std::to_string(tableBytes) +
         (tableBytes == 1 ? " player-table byte for " : " player-table bytes for ") + std::to_string(conversion.ValueCount) +
         " values; the program will read its colours and data from the wrong place and "
         "play noise.";
}

}  // namespace

PlayerLayout PlayerLayoutFor(StorageWidth width, int32_t valueCount) {
  const uint16_t volume = VolumeTableAddress(width);
  const auto color = static_cast<uint16_t>(volume + valueCount);
  const auto data = static_cast<uint16_t>(color + valueCount);
  return {volume, color, data};
}

void EmitBasicStart(PlayerEmitter& image, uint8_t endMarker) {
  image.EmitAddress(LoadAddress);
  image.Emit({
      0x0B, 0x10,              // link to the next BASIC line, $100B
      0x00, 0x00,              // line number 0
      0x9E,                    // SYS
      '4', '1', '1', '0',      // 4110 = EntryAddress
      0x00,                    // end of the line
      0x00, 0x00,              // no next line: end of the BASIC program
  });
  image.Emit(endMarker);       // EndMarkerAddress
}

void PlayerEmitter::Emit(uint8_t value) { bytes_.push_back(value); }

void PlayerEmitter::Emit(std::initializer_list<uint8_t> values) {
  bytes_.insert(bytes_.end(), values);
}

void PlayerEmitter::EmitAddress(uint16_t address) {
  Emit({static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(address >> 8)});
}

int PlayerEmitter::EmitList(std::string_view text) {
  // Every piece in front of a "," is an item; a list without a closing ","
  // gets one, so an empty text is one empty item.
  std::string list(text);
  if (list.empty() || list.back() != ',') list += ',';
  int items = 0;
  std::string_view rest = list;
  for (auto comma = rest.find(','); comma != std::string_view::npos; comma = rest.find(',')) {
    Emit(static_cast<uint8_t>(stringz::NumberOf(rest.substr(0, comma)) & 0xFF));
    rest.remove_prefix(comma + 1);
    ++items;
  }
  return items;
}

void PlayerEmitter::EmitBranch(uint16_t target) {
  // The offset counts from the instruction behind the operand.
  const auto next = static_cast<uint16_t>(Address() + 1);
  Emit(static_cast<uint8_t>((target - next) & 0xFF));
}

uint16_t PlayerEmitter::Address() const {
  return static_cast<uint16_t>(FileOffsetBase + bytes_.size());
}

std::vector<uint8_t> BuildPlayerImage(const PlayerSettings& settings, LogSink& sink) {
  static const TConversion NoConversion;
  const TConversion& conversion = settings.Conversion ? *settings.Conversion : NoConversion;
  const int bits = BitsOf(settings.BitsPerSample);
  const PlayerLayout layout = PlayerLayoutFor(settings.BitsPerSample, conversion.ValueCount);

  PlayerEmitter image;
  EmitBasicStart(image, settings.EofByte);
  const uint16_t restart = EmitInitialisation(image, settings.SpeedByte, layout.Data);
  const uint16_t loopStart = image.Address();
  if (bits == 8) EmitSoundSetUp(image);
  const int slots = 8 / bits;
  for (int slot = 0; slot < slots; ++slot) {
    EmitValueSlot(image, layout, bits, slot, slots, restart);
  }
  EmitClosingStep(image, loopStart);

  const int tableBytes = image.EmitList(conversion.PlayerTable);
  if (tableBytes != conversion.ValueCount) sink.Warn(TableMismatchWarning(conversion, tableBytes));
  for (int32_t n = 0; n < conversion.ValueCount; ++n) {
    image.Emit(ColorTableEntry(n, conversion.ValueCount, settings.FlashColor));
  }
  return image.TakeBytes();
}

std::optional<std::string> PlayerTableWarning(const TConversion& conversion) {
  PlayerEmitter table;
  const int tableBytes = table.EmitList(conversion.PlayerTable);
  if (tableBytes == conversion.ValueCount) return std::nullopt;
  return TableMismatchWarning(conversion, tableBytes);
}

}  // namespace brasslark

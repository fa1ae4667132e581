/*
 * Turns a program file or packed data into the sound control values that one pass of the player
 * writes. A program is first matched against a player image built for each width in turn; the
 * layout and marker found that way then guide the walk through its tables and data. Packed data
 * takes width, speed and table from the caller. Both routes split bytes through AppendValues, so
 * order and slot numbers agree.
 */
#include "main/preview/PlayedValues.h"

#include <algorithm>

#include "main/audio/AudioError.h"
#include "main/core/LogSink.h"

namespace brasslark {

namespace {

constexpr std::size_t SpeedByteOffset = SpeedByteAddress - FileOffsetBase;
constexpr std::size_t DataLowOffset = DataLowAddress - FileOffsetBase;
constexpr std::size_t DataHighOffset = DataHighAddress - FileOffsetBase;
constexpr std::size_t EofByteOffset = EndMarkerAddress - FileOffsetBase;
constexpr int LargestValueCount = 256;

// Offsets count from the start of the file, where the two-byte load address sits; those two bytes
// and anything beyond the end read as 0.
uint8_t ByteAt(std::span<const uint8_t> file, int64_t address) {
  const int64_t offset = address - FileOffsetBase;
  if (offset < 2 || offset >= static_cast<int64_t>(file.size())) return 0;
  return file[static_cast<std::size_t>(offset)];
}

// The program as this tool writes it for the width, with the variable bytes
// taken from file.
bool MatchesWidth(std::span<const uint8_t> file, StorageWidth width, RecognizedProgram& program) {
  const PlayerLayout empty = PlayerLayoutFor(width, 0);
  const std::size_t codeLength = empty.VolumeTable - FileOffsetBase;
  if (file.size() < codeLength) return false;
  const int data = file[DataLowOffset] | (file[DataHighOffset] << 8);
  // Two tables of one byte per value lie between code and data, so 9 values put the data 18 bytes
  // behind the first table's start. An odd distance, or one above 512, fits no count.
  const int twiceCount = data - empty.VolumeTable;
  if (twiceCount < 0 || twiceCount % 2 != 0 || twiceCount / 2 > LargestValueCount) return false;

  TConversion shape;
  shape.ValueCount = twiceCount / 2;
  PlayerSettings settings;
  settings.BitsPerSample = width;
  settings.Conversion = &shape;
  settings.EofByte = file[EofByteOffset];
  settings.SpeedByte = file[SpeedByteOffset];
  CollectingLogSink unused;
  const std::vector<uint8_t> reference = BuildPlayerImage(settings, unused);
  // Only the code is compared: shape carries a count but no table text, so the tables are no
  // guide.
  if (!std::equal(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(codeLength),
                  file.begin())) {
    return false;
  }
  program.Width = width;
  program.SpeedByte = settings.SpeedByte;
  program.EofByte = settings.EofByte;
  program.ValueCount = shape.ValueCount;
  program.Layout = PlayerLayoutFor(width, shape.ValueCount);
  return true;
}

void AppendValues(std::vector<PlayedValue>& values, uint8_t dataByte, StorageWidth width,
                  const auto& soundControlOf) {
  const int bits = BitsOf(width);
  const int mask = (1 << bits) - 1;
  for (int slot = 0; slot < SamplesPerByte(width); ++slot) {
    // At 4 bits the mask is 15, so $21 gives 1 in slot 0 and 2 in slot 1.
    const int value = (dataByte >> (slot * bits)) & mask;
    values.push_back({soundControlOf(value), false, slot});
  }
}

}  // namespace

bool RecognizeProgram(std::span<const uint8_t> file, RecognizedProgram& program) {
  for (const StorageWidth width : {StorageWidth::Bits8, StorageWidth::Bits4, StorageWidth::Bits2,
                                    StorageWidth::Bits1}) {
    if (MatchesWidth(file, width, program)) return true;
  }
  return false;
}

PlayerRun ProgramRun(std::span<const uint8_t> file, const RecognizedProgram& program,
                     const std::string& path) {
  PlayerRun run;
  run.Width = program.Width;
  run.SpeedByte = program.SpeedByte;
  // The loop reads its tables and data at the addresses in its code, where
  // the file put them or not.
  const auto soundControlOf = [&](int value) {
    return ByteAt(file, program.Layout.VolumeTable + value);
  };
  const int64_t end = FileOffsetBase + static_cast<int64_t>(file.size());
  for (int64_t address = program.Layout.Data;; ++address) {
    if (address >= end) {
      throw AudioError(path + " holds no end marker behind its data: the player would play on "
                              "through memory.");
    }
    const uint8_t dataByte = ByteAt(file, address);
    // The whole byte is tested before it is split, so the first byte equal to the marker ends the
    // pass.
    if (dataByte == program.EofByte) {
      run.Values.push_back({0, true, 0});
      return run;
    }
    AppendValues(run.Values, dataByte, program.Width, soundControlOf);
  }
}

PlayerRun DataRun(std::span<const uint8_t> data, StorageWidth width, uint8_t speedByte,
                  std::span<const uint8_t> volumeTable) {
  PlayerRun run;
  run.Width = width;
  run.SpeedByte = speedByte;
  const auto soundControlOf = [&](int value) {
    // A value past the end of the table gets control byte 0 instead of a read out of bounds.
    return value < static_cast<int>(volumeTable.size()) ? volumeTable[value] : uint8_t{0};
  };
  for (const uint8_t dataByte : data) AppendValues(run.Values, dataByte, width, soundControlOf);
  return run;
}

}  // namespace brasslark

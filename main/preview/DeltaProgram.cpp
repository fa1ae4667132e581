/*
 * Tells whether a file holds a delta player and, if so, lists the sound control bytes one pass of
 * its data plays. Recognition rebuilds the player for each state count that fits the file and
 * compares the code; the layout that matches then guides the replay through the file's own tables.
 * The replay does not check the layout, so it must follow a recognition that returned true.
 */
#include "main/preview/DeltaProgram.h"

#include <algorithm>

namespace brasslark {

namespace {

// Takes machine addresses, as the player's code does. The file's first two bytes and everything
// outside the file read as 0, so callers need no bounds check.
uint8_t ByteAt(std::span<const uint8_t> file, int64_t address) {
  const int64_t offset = address - FileOffsetBase;
  if (offset < 2 || offset >= static_cast<int64_t>(file.size())) return 0;
  return file[static_cast<std::size_t>(offset)];
}

}  // namespace

bool RecognizeDeltaProgram(std::span<const uint8_t> file, RecognizedDeltaProgram& program) {
  const std::size_t codeLength = DeltaCodeEnd - FileOffsetBase;
  if (file.size() <= codeLength) return false;
  const uint32_t dataEnd = FileOffsetBase + static_cast<uint32_t>(file.size());
  const uint32_t data = ByteAt(file, DeltaDataLowAddress) | ByteAt(file, DeltaDataHighAddress) << 8;
  // Data below dataEnd also keeps the unsigned subtraction that follows from wrapping.
  if (dataEnd % 256 != 0 || data >= dataEnd) return false;
  const std::size_t dataBytes = dataEnd - data;
  // The table's size sets where its parts lie, which the code names; any
  // size whose code matches reads the same bytes.
  for (int states = 1; states <= MaxDeltaStates; ++states) {
    const DeltaLayout layout = DeltaLayoutFor(states, dataBytes);
    if (layout.Data != data || layout.DataEnd != dataEnd) continue;
    // Zeros will do for the table's contents, since only the bytes before DeltaCodeEnd are
    // compared.
    DeltaTable shape;
    shape.LevelCount = 1;
    shape.SoundControl.assign(static_cast<std::size_t>(states), 0);
    shape.LevelIndex.assign(static_cast<std::size_t>(states), 0);
    shape.Next.assign(static_cast<std::size_t>(states), {0, 0, 0, 0});
    shape.Start = ByteAt(file, DeltaStartAddress);
    DeltaPlayerSettings settings;
    settings.Table = &shape;
    settings.SpeedByte = ByteAt(file, SpeedByteAddress);
    settings.DataBytes = dataBytes;
    const std::vector<uint8_t> reference = BuildDeltaPlayerImage(settings);
    if (std::equal(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(codeLength), file.begin())) {
      program.SpeedByte = settings.SpeedByte;
      program.Layout = layout;
      return true;
    }
  }
  return false;
}

PlayerRun DeltaProgramRun(std::span<const uint8_t> file, const RecognizedDeltaProgram& program) {
  PlayerRun run;
  run.Player = PlayerKind::Delta;
  run.Width = DeltaPlayerCode.Width;
  run.SpeedByte = program.SpeedByte;
  const DeltaLayout& layout = program.Layout;
  unsigned state = ByteAt(file, DeltaStartAddress);
  run.Values.reserve((layout.DataEnd - layout.Data) * DeltaCodes);
  for (uint32_t address = layout.Data; address < layout.DataEnd; ++address) {
    const uint8_t codes = ByteAt(file, address);
    for (int slot = 0; slot < DeltaCodes; ++slot) {
      // Code 2 in state 5 reads successor entry (2 << 6) | 5 = 133. The state moves before its
      // level is read, so the start state itself is not played first.
      const unsigned code = (codes >> DeltaCodeShifts[static_cast<std::size_t>(slot)]) & 3;
      // ORA of the code in bits 6-7 with the state, as the loop forms its index.
      state = ByteAt(file, layout.NextTable + ((code << 6) | state));
      run.Values.push_back({ByteAt(file, layout.SoundControlTable + state), false, slot});
    }
  }
  return run;
}

}  // namespace brasslark

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "main/audio/RecordingPreparation.h"
#include "main/conversions/Conversion.h"
#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertOptions.h"
#include "main/core/StorageWidth.h"
#include "main/player/PlayerOptions.h"
#include "main/player/ReplaySpeed.h"

namespace brasslark {

// Where a run's outputs go: into files, or only into memory, for a caller
// that plays or shows them.
enum class OutputTarget { File, Memory };

// What a run's destination text names.
enum class DestinationKind {
  Folder,       // every output into one folder; Text ends in a separator
  NamePrefix,   // every output's path is Text followed by the output's own name
  CommonFile,   // every input's complete output appended to the one file Text
  BesideInput,  // no destination named: every output into its input's folder
  None,         // outputs made in memory, no file named
};

struct Destination {
  DestinationKind Kind = DestinationKind::None;
  std::string Text;
};

// Everything a run reads from its options, resolved once before its first
// file: every file of the run reads it and changes nothing in it, and nothing
// below it reads the options' texts again.
struct RunPlan {
  OutputTarget Target = OutputTarget::File;
  Destination Output;
  OutputKind Kind = OutputKind::Program;
  StorageWidth Width = StorageWidth::Bits8;
  // The player a program carries, whose pace the speed is measured against.
  PlayerCode Player;
  TargetMachine Machine = TargetMachine::Plus4;
  SpeedChoice Speed;
  int FlashColor = DefaultFlashColor;
  // How loud a recording is made on the way.
  LevelOption Level;
  // Source text: its assembler syntax, and the origin its data goes to.
  AsmSyntax Syntax = AsmSyntax::Db;
  std::optional<uint16_t> AsmOrigin;
  // The current conversion and its value map, as they were when the run was
  // planned.
  TConversion Conversion;
  ValueMapTable ValueMap{};
  // The most sample bytes of an input the output keeps (SamplesKept).
  int32_t SamplesKept = 0;
  // Whether packing can give the byte 255 at all; when not, every file's end
  // marker is 255 without a search.
  bool CanPackAllOnes = true;
  // The line each Convert press of the run begins with (RoomLine).
  std::string RoomLine;
  // The texts of the "Warning: " lines that depend on the options alone (a
  // destination used as a name prefix, a speed the player cannot keep, a
  // player table that does not match its conversion): a run says them once,
  // before its first file.
  std::vector<std::string> Warnings;
};

// Whether the run's programs carry the delta player.
constexpr bool MakesDeltaProgram(const RunPlan& plan) {
  return plan.Kind == OutputKind::Program && plan.Player.Kind == PlayerKind::Delta;
}

// Plans a run of these options with the current conversion of conversions.
// With OutputTarget::Memory the destination plays no part.
RunPlan RunFor(const ConvertOptions& options, const ConversionState& conversions,
               OutputTarget target = OutputTarget::File);

}  // namespace brasslark

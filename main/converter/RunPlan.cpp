#include "main/converter/RunPlan.h"

#include <optional>

#include "main/converter/DeltaProgramWriter.h"
#include "main/converter/OutputKinds.h"
#include "main/converter/OutputRoom.h"
#include "main/converter/Packing.h"
#include "main/core/Files.h"
#include "main/core/PathParts.h"
#include "main/platform/PathSyntax.h"
#include "main/player/PlayerImage.h"

namespace brasslark {

namespace {

// A destination that names an existing folder but lacks the final separator
// is meant as that folder; with the one-file option it names the common file.
// Without one, as the common audio encoders do, each output goes beside its
// input.
Destination DestinationOf(const std::string& text, bool oneFile, OutputTarget target) {
  if (target == OutputTarget::Memory) return {DestinationKind::None, {}};
  if (oneFile) return {DestinationKind::CommonFile, text};
  if (text.empty()) return {DestinationKind::BesideInput, {}};
  if (platform::EndsWithSeparator(text)) return {DestinationKind::Folder, text};
  if (FolderExists(text)) return {DestinationKind::Folder, AsFolder(text)};
  return {DestinationKind::NamePrefix, text};
}

// "-d mytune" writing mytunespeech.prg should be no surprise.
std::string PrefixWarning(const std::string& text) {
  return "the destination " + text + " names no folder, so every output's name begins with it (" + text +
         " followed by the input's name); to write into a folder, name one that exists.";
}

}  // namespace

RunPlan RunFor(const ConvertOptions& options, const ConversionState& conversions, OutputTarget target) {
  RunPlan plan;
  plan.Target = target;
  plan.Output = DestinationOf(options.DestText, options.OneFile, target);
  plan.Kind = options.Kind;
  plan.Width = options.BitsPerSample;
  // The delta player travels only in a program.
  plan.Player = MakesDeltaProgram(options) ? DeltaPlayerCode : PlayerCode{PlayerKind::Packed, options.BitsPerSample};
  plan.Machine = options.Machine;
  plan.Speed = SpeedChoiceOf(options.Speed, options.SpeedText);
  plan.FlashColor = options.FlashColor;
  plan.Level = options.Level;
  plan.Syntax = options.Syntax;
  plan.AsmOrigin = options.AsmOrigin;
  plan.Conversion = conversions.CurrentConversion();
  plan.ValueMap = conversions.ValueMap;
  plan.SamplesKept = SamplesKept(plan.Kind, plan.Player, plan.Machine, plan.Conversion);
  plan.CanPackAllOnes = CanPackAllOnes(plan.ValueMap, plan.Width);
  plan.RoomLine = RoomLine(plan);
  if (plan.Output.Kind == DestinationKind::NamePrefix) plan.Warnings.push_back(PrefixWarning(plan.Output.Text));
  // Only a player plays at a speed and reads the player table.
  if (TraitsOf(plan.Kind).HasPlayer) {
    if (const std::optional<std::string> speed = SpeedTextWarning(plan.Speed, plan.Player, options.SpeedText)) {
      plan.Warnings.push_back(*speed);
    }
    // The delta player reads levels, not the width player's tables.
    const std::optional<std::string> table =
        MakesDeltaProgram(plan) ? DeltaLevelsWarning(plan.Conversion) : PlayerTableWarning(plan.Conversion);
    if (table) plan.Warnings.push_back(*table);
  }
  return plan;
}

}  // namespace brasslark

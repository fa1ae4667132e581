#include "main/converter/OutputRoom.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/converter/InputFormat.h"
#include "main/core/LogSink.h"
#include "main/delta/DeltaLevels.h"
#include "main/player/DeltaPlayerImage.h"
#include "main/player/DisplayTexts.h"
#include "main/player/PlayerImage.h"
#include "main/player/ReplaySpeed.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

// What would keep more of a sample than the program at this width, speed and
// machine holds, as "at a narrower width, at a slower speed or on the
// Plus/4"; empty when nothing would.
// "a Plus/4 program at 4 bits", or "a Plus/4 program with the delta player".
std::string ProgramText(const RunPlan& plan) {
  const std::string program = "a " + MachineName(plan.Machine) + " program ";
  return plan.Player.Kind == PlayerKind::Delta ? program + "with the delta player"
                                               : program + "at " + WidthText(plan.Width);
}

std::string WaysToKeepMore(const RunPlan& plan, uint8_t speedByte) {
  std::vector<std::string> ways;
  // Widths do not apply to the delta player.
  if (plan.Player.Kind != PlayerKind::Delta && plan.Width != StorageWidth::Bits1) {
    // A narrower width holds fewer values; the conversion may need to change too.
    const bool widthAllowed = BitsOf(NarrowestWidth(plan.Conversion.ValueCount)) < BitsOf(plan.Width);
    ways.push_back(widthAllowed ? "at a narrower width" : "at a narrower width (with a conversion of fewer values)");
  }
  // Speed 0 counts the timer's full 65,536 clocks: nothing plays slower.
  if (speedByte != 0) ways.push_back("at a slower speed");
  if (plan.Machine != TargetMachine::Plus4) ways.push_back("on the " + MachineName(TargetMachine::Plus4));
  std::string text;
  for (std::size_t i = 0; i < ways.size(); ++i) {
    if (i > 0) text += i + 1 == ways.size() ? " or " : ", ";
    text += ways[i];
  }
  return text;
}

}  // namespace

int32_t SamplesKept(OutputKind kind, StorageWidth width, TargetMachine machine, const TConversion& conversion) {
  return SamplesKept(kind, PlayerCode{PlayerKind::Packed, width}, machine, conversion);
}

int32_t SamplesKept(OutputKind kind, const PlayerCode& player, TargetMachine machine, const TConversion& conversion) {
  const StorageWidth width = player.Width;
  switch (kind) {
    case OutputKind::Data:
    case OutputKind::Source:
      return MaxDataLength;
    case OutputKind::Program:
      break;
  }
  if (player.Kind == PlayerKind::Delta) {
    // Four codes to a data byte, and nothing behind the data.
    const std::size_t bytes = DeltaDataRoom(DeltaStatesFor(conversion), ProgramLimitOf(machine));
    return static_cast<int32_t>(std::min<std::size_t>(bytes * 4, std::numeric_limits<int32_t>::max()));
  }
  // The image's length depends only on the width and the tables.
  PlayerSettings settings;
  settings.BitsPerSample = width;
  settings.Conversion = &conversion;
  DiscardingLogSink unused;
  const auto imageLength = static_cast<int64_t>(BuildPlayerImage(settings, unused).size());
  // File offset i lies at FileOffsetBase + i, and the end marker follows the
  // data: it is the program's last byte.
  const int64_t packedRoom = int64_t{ProgramLimitOf(machine)} - FileOffsetBase - imageLength - 1;
  if (packedRoom <= 0) return 0;
  return static_cast<int32_t>(std::min<int64_t>(packedRoom * SamplesPerByte(width),
                                                std::numeric_limits<int32_t>::max()));
}

std::string RoomLine(const RunPlan& plan) {
  std::string holder;
  switch (plan.Kind) {
    case OutputKind::Program:
      holder = ProgramText(plan);
      break;
    case OutputKind::Data:
      holder = "packed data";
      break;
    case OutputKind::Source:
      holder = "source text";
      break;
  }
  const std::string line = "Room: " + holder + " holds " + stringz::ThousandsStr(plan.SamplesKept) + " samples";
  if (plan.Speed.Source == SpeedSource::SampleRate) return line + " (the seconds follow each sample's own rate).";
  const uint8_t speedByte = plan.Speed.TextByte();
  const int32_t rate = PlayedRate(speedByte, plan.Player);
  return line + ", " + stringz::SecondsText(plan.SamplesKept, rate) + " seconds at " +
         SpeedAndRateText(speedByte, rate) + ".";
}

std::string ProgramCutWarning(const RunPlan& plan, uint8_t speedByte, int64_t dataLength) {
  const int32_t kept = plan.SamplesKept;
  const int32_t rate = PlayedRate(speedByte, plan.Player);
  std::string text = ProgramText(plan) + " holds " +
                     stringz::SecondsText(kept, rate) + " of the sample's " + stringz::SecondsText(dataLength, rate) +
                     " seconds (" + stringz::ThousandsStr(kept) + " of " + stringz::ThousandsStr(dataLength) + " samples) at " +
                     SpeedAndRateText(speedByte, rate) + "; the rest is cut.";
  const std::string more = WaysToKeepMore(plan, speedByte);
  return more.empty() ? text : text + " More fits " + more + ".";
}

std::string DataCutWarning(const RunPlan& plan, uint8_t speedByte, int64_t dataLength) {
  const int32_t kept = plan.SamplesKept;
  const int32_t rate = PlayedRate(speedByte, plan.Player);
  const int64_t dropped = dataLength - kept;
  return "the output keeps the first " + stringz::ThousandsStr(kept) + " samples (" + stringz::SecondsText(kept, rate) +
         " seconds) and drops the other " + stringz::ThousandsStr(dropped) + " (" + stringz::SecondsText(dropped, rate) +
         " seconds) at " + SpeedAndRateText(speedByte, rate) + ".";
}

}  // namespace brasslark

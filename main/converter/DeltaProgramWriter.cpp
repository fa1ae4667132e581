/*
 * Builds a complete program around the delta player. The samples are padded to whole data bytes,
 * the encoder picks among the candidate level sets with a DeltaSoundJudge, and the table it
 * returns goes into the player image, with the packed codes behind it. Samples keep the file's
 * sign flip throughout, so the same flip must reach the padding, the candidates and the judge.
 */
#include "main/converter/DeltaProgramWriter.h"

#include <algorithm>
#include <string>

#include "main/converter/DeltaSoundJudge.h"
#include "main/delta/DeltaEncoder.h"
#include "main/delta/DeltaLevels.h"
#include "main/player/DeltaPlayerImage.h"
#include "main/player/DeltaTable.h"
#include "main/player/PlayerOptions.h"
#include "main/player/ReplaySpeed.h"

namespace brasslark {

std::vector<uint8_t> DeltaProgramSamples(std::span<const uint8_t> samples, uint8_t signFlip) {
  std::vector<uint8_t> played(samples.begin(), samples.end());
  // Silence carries the flip as the samples do: 0x80 without one, 0x00 with a flip of 0x80.
  const auto silence = static_cast<uint8_t>(0x80 ^ signFlip);
  // Rounds up to whole bytes: at four codes each, 5 samples give (5 + 3) / 4 = 2 bytes, so 8
  // codes; no samples give 0, raised to 1 byte.
  const std::size_t codes = std::max<std::size_t>((played.size() + DeltaCodes - 1) / DeltaCodes, 1) * DeltaCodes;
  played.resize(codes, played.empty() ? silence : played.back());
  return played;
}

std::optional<std::string> DeltaLevelsWarning(const TConversion& conversion) {
  const int leftOut = DeltaValuesLeftOut(conversion);
  if (leftOut == 0) return std::nullopt;
  // Only the number of levels is used here, so an empty value map and no flip are passed.
  const DeltaLevels shape = DeltaLevelsFor(conversion, ValueMapTable{}, 0);
  return "the delta player sets no voice frequencies, so " + std::to_string(leftOut) + " of conversion \"" +
         conversion.Name + "\"'s " + std::to_string(conversion.ValueCount) +
         " values (no D/A bytes) have no level there; it plays the other " + std::to_string(shape.Count()) +
         (shape.Count() == 1 ? " level." : " levels.");
}

void WriteDeltaProgram(std::span<const uint8_t> samples, const DeltaProgramSettings& settings,
                       std::vector<uint8_t>& output) {
  const TConversion& conversion = *settings.Conversion;
  const std::vector<uint8_t> played = DeltaProgramSamples(samples, settings.SignFlip);
  const std::vector<DeltaLevels> candidates =
      DeltaLevelsCandidates(conversion, *settings.ValueMap, settings.SignFlip);
  DeltaSoundJudge judge(settings.SignFlip, PlayedRate(settings.SpeedByte, DeltaPlayerCode));
  const DeltaEncoding encoding = EncodeDelta(played, candidates, judge);
  const std::vector<uint8_t> packed = PackDeltaCodes(encoding.Codes);
  DeltaPlayerSettings player;
  player.Table = &encoding.Table;
  player.SpeedByte = settings.SpeedByte;
  player.FlashColor = settings.FlashColor;
  // The image needs the packed size, so the codes are packed before the player is built, though
  // they follow it in the output.
  player.DataBytes = packed.size();
  const std::vector<uint8_t> image = BuildDeltaPlayerImage(player);
  output.reserve(output.size() + image.size() + packed.size());
  output.insert(output.end(), image.begin(), image.end());
  output.insert(output.end(), packed.begin(), packed.end());
}

}  // namespace brasslark

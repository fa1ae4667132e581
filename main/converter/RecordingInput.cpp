/*
 * Builds the line that reports how a recording was prepared: both overloads share one text and
 * differ only in its ending, a full stop or the share of clipped samples.
 */
#include "main/converter/RecordingInput.h"

#include <cmath>

#include "main/converter/InputFormat.h"
#include "main/player/DisplayTexts.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

std::string GainText(double gainDb) {
  if (gainDb == 0.0) return "level kept";
  // The word carries the sign, so the number is printed without one: -3.0 gives "lowered 3.0 dB".
  return (gainDb > 0.0 ? "raised " : "lowered ") + stringz::FixedText(std::fabs(gainDb), 1) + " dB";
}

std::string PreparedText(const RecordingFacts& facts, int32_t rate, double gainDb) {
  const std::string kind = facts.SampleKind.empty() ? "" : ", " + facts.SampleKind;
  return "Prepared: " + facts.FormatName + kind + ", " + stringz::HertzText(facts.Rate) + ", " + ChannelCountText(facts.Channels) +
         ", to " + stringz::HertzText(rate) + " mono, " + GainText(gainDb);
}

}  // namespace

std::string PreparedLine(const RecordingFacts& facts, int32_t rate, double gainDb) {
  return PreparedText(facts, rate, gainDb) + ".";
}

std::string PreparedLine(const RecordingFacts& facts, int32_t rate, double gainDb, double clippedShare) {
  // clippedShare is a fraction of 1: 0.0041 reads "0.41 %".
  return PreparedText(facts, rate, gainDb) + ", " + stringz::FixedText(100.0 * clippedShare, 2) +
         " % of samples clipped.";
}

}  // namespace brasslark

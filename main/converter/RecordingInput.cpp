#include "main/converter/RecordingInput.h"

#include <algorithm>
#include <cmath>

#include "main/converter/InputFormat.h"
#include "main/player/DisplayTexts.h"
#include "main/player/ReplaySpeed.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

constexpr int32_t SlowestSpeed = 0xFF;

std::string GainText(double gainDb) {
  if (gainDb == 0.0) return "level kept";
  return (gainDb > 0.0 ? "raised " : "lowered ") + stringz::FixedText(std::fabs(gainDb), 1) + " dB";
}

}  // namespace

RecordingSpeed RecordingSpeedFor(const SpeedChoice& speed, const PlayerCode& code, int32_t recordingRate,
                                 LogSink& sink) {
  if (speed.Source == SpeedSource::SpeedText) {
    const uint8_t speedByte = speed.TextByte();
    return {speedByte, PlayedRate(speedByte, code)};
  }
  const int32_t asked = SpeedForRate(recordingRate);
  const int32_t fastest = MinimumSpeed(code);
  const int32_t kept = std::clamp(asked, fastest, SlowestSpeed);
  const auto speedByte = static_cast<uint8_t>(kept);
  const int32_t rate = PlayedRate(speedByte, code);
  if (kept != asked) {
    const bool tooFast = asked < fastest;
    sink.Warn("the recording's rate of " + HertzText(recordingRate) + " needs speed " + std::to_string(asked) +
              (tooFast ? ", faster than the " + PlayerName(code) + "'s loop can always go"
                       : ", slower than the timer's byte holds") +
              "; it is prepared for speed " + SpeedHexText(speedByte) + " (" + HertzText(rate) + "), the " +
              (tooFast ? "fastest that plays on time." : "slowest there is."));
  }
  return {speedByte, rate};
}

namespace {

std::string PreparedText(const RecordingFacts& facts, int32_t rate, double gainDb) {
  const std::string kind = facts.SampleKind.empty() ? "" : ", " + facts.SampleKind;
  return "Prepared: " + facts.FormatName + kind + ", " + HertzText(facts.Rate) + ", " + ChannelCountText(facts.Channels) +
         ", to " + HertzText(rate) + " mono, " + GainText(gainDb);
}

}  // namespace

std::string PreparedLine(const RecordingFacts& facts, int32_t rate, double gainDb) {
  return PreparedText(facts, rate, gainDb) + ".";
}

std::string PreparedLine(const RecordingFacts& facts, int32_t rate, double gainDb, double clippedShare) {
  return PreparedText(facts, rate, gainDb) + ", " + stringz::FixedText(100.0 * clippedShare, 2) +
         " % of samples clipped.";
}

}  // namespace brasslark

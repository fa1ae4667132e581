#include "main/player/ReplaySpeed.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "main/player/DeltaPlayerImage.h"
#include "main/player/DisplayTexts.h"
#include "main/player/LoopTiming.h"
#include "main/player/PlayerImage.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

// TimerClock in tenths of a hertz, so that rates and speeds divide exactly.
constexpr int64_t TimerClockTenths = 8867235;

// The CPU cycles of every value slot of the width's player, slowest paths,
// measured once from a player whose tables use every value the width holds.
std::vector<int> MeasureSlots(StorageWidth width) {
  TConversion fullRange;
  fullRange.ValueCount = 1 << BitsOf(width);
  for (int value = 0; value < fullRange.ValueCount; ++value) fullRange.PlayerTable += "0,";
  PlayerSettings settings;
  settings.BitsPerSample = width;
  settings.Conversion = &fullRange;
  CollectingLogSink unused;
  return SlotCycles(BuildPlayerImage(settings, unused), fullRange.ValueCount - 1);
}

// The delta player's code is the same for every table; a table of the most
// states a conversion's distinct levels give lays its tables out as any.
std::vector<int> MeasureDeltaSlots() {
  constexpr int States = 52;
  DeltaTable table;
  table.LevelCount = States / DeltaCodes;
  for (int state = 0; state < States; ++state) {
    table.SoundControl.push_back(0x90);
    table.LevelIndex.push_back(static_cast<uint8_t>(state / DeltaCodes));
    table.Next.push_back({0, 0, 0, 0});
  }
  DeltaPlayerSettings settings;
  settings.Table = &table;
  settings.DataBytes = 1;
  const DeltaLayout layout = DeltaLayoutFor(States, settings.DataBytes);
  return SlotCycles(BuildDeltaPlayerImage(settings), [&](uint16_t table) {
    return table == layout.NextTable ? 0xFF : States - 1;
  });
}

int32_t TimerClocksOf(uint8_t speedByte) { return speedByte == 0 ? ClocksOfSpeedZero : speedByte; }

uint8_t LowByte(int32_t number) { return static_cast<uint8_t>(number & 0xFF); }

bool PlaysAsAsked(int32_t speed, const PlayerCode& code) {
  return speed >= MinimumSpeed(code) && speed <= 0xFF;
}

// What the player does with the byte, for a warning.
std::string PlayedText(uint8_t speedByte, const PlayerCode& code) {
  const std::string gets = "the player gets speed " + SpeedHexText(speedByte);
  const std::string rate = stringz::HertzText(PlayedRate(speedByte, code));
  if (speedByte == 0) {
    return gets + ", which the timer counts as " + stringz::ThousandsStr(ClocksOfSpeedZero) +
           " clocks, and plays at " + rate;
  }
  const int minimum = MinimumSpeed(code);
  if (speedByte < minimum) {
    return gets + ", faster than the " + PlayerName(code) + "'s loop can always go (speed " + std::to_string(minimum) +
           " and up): some values come late, and it plays at about " + rate;
  }
  return gets + " and plays at " + rate;
}

// What the player does with a speed number that does not play as asked, as
// a warning; nothing when it plays as asked. speedText names the text the
// number came from; empty when the text only stands in for a missing rate.
std::optional<std::string> SpeedNumberWarning(int32_t speed, const PlayerCode& code, const std::string& speedText,
                                              bool standsIn) {
  if (PlaysAsAsked(speed, code)) return std::nullopt;
  const uint8_t speedByte = LowByte(speed);
  std::string asked;
  if (speed == 0 && standsIn) {
    // The speed text only stands in for a missing rate here; where the
    // speed source is the sample, the text's box is out of use.
    asked = "the speed is 0";
  } else if (speed == 0) {
    asked = "the speed text \"" + speedText + "\" gives speed 0";
  } else if (speed < 0 || speed > 0xFF) {
    asked = "speed " + std::to_string(speed) + " does not fit in the timer's byte";
  } else {
    asked = "speed " + std::to_string(speed) + " asks for " + stringz::HertzText(RateForSpeed(speed));
  }
  return asked + "; " + PlayedText(speedByte, code) + ".";
}

// The slowest speed there is: the timer's byte holds no more.
constexpr int32_t SlowestSpeed = 0xFF;

// A sample played more than this many percent away from its own rate is
// heard as out of tune (2 % is about a third of a semitone).
constexpr int32_t RateTolerancePercent = 2;

// "2.5": the interval between two rates in semitones, to one decimal, written
// by hand so that no locale changes the point.
std::string SemitonesText(int32_t from, int32_t to) {
  const double semitones = 12.0 * std::log2(static_cast<double>(to) / from);
  const long long tenths = std::llround(std::fabs(semitones) * 10.0);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// With the speed box chosen, a WAVE sample whose own rate is far from the
// rate the player plays at comes out at a different pitch and length: say so.
std::optional<std::string> RateMismatchWarning(uint8_t speedByte, int32_t waveRate, int32_t played) {
  if (waveRate <= 0) return std::nullopt;
  if (100 * std::abs(static_cast<int64_t>(played) - waveRate) <= int64_t{RateTolerancePercent} * waveRate) {
    return std::nullopt;
  }
  return "the sample's rate is " + stringz::HertzText(waveRate) + ", but speed " + SpeedHexText(speedByte) + " plays it at " +
         stringz::HertzText(played) + ", " + SemitonesText(waveRate, played) + " semitones " +
         (played < waveRate ? "lower" : "higher") +
         "; keep the sample's speed (\"Keep sample's speed\", --keep-rate) to play it at its own rate.";
}

}  // namespace

int64_t NearestHalfEven(int64_t numerator, int64_t denominator) {
  const int64_t quotient = numerator / denominator;
  const int64_t twiceRemainder = 2 * (numerator % denominator);
  if (twiceRemainder > denominator || (twiceRemainder == denominator && quotient % 2 != 0)) {
    return quotient + 1;
  }
  return quotient;
}

const std::vector<int>& PlayerSlotCycles(StorageWidth width) {
  static const std::array<std::vector<int>, 4> measured = {
      MeasureSlots(StorageWidth::Bits1), MeasureSlots(StorageWidth::Bits2), MeasureSlots(StorageWidth::Bits4),
      MeasureSlots(StorageWidth::Bits8)};
  return measured[std::countr_zero(static_cast<unsigned>(BitsOf(width)))];
}

const std::vector<int>& PlayerSlotCycles(const PlayerCode& code) {
  static const std::vector<int> delta = MeasureDeltaSlots();
  return code.Kind == PlayerKind::Delta ? delta : PlayerSlotCycles(code.Width);
}

std::string PlayerName(const PlayerCode& code) {
  return code.Kind == PlayerKind::Delta ? "delta player" : std::to_string(BitsOf(code.Width)) + "-bit player";
}

int32_t SpeedForRate(int32_t rate) {
  if (rate <= 0) return 0;
  return static_cast<int32_t>(NearestHalfEven(TimerClockTenths, 10 * static_cast<int64_t>(rate)));
}

int32_t RateForSpeed(int32_t speed) {
  if (speed <= 0) return 0;
  return static_cast<int32_t>(NearestHalfEven(TimerClockTenths, 10 * static_cast<int64_t>(speed)));
}

int MinimumSpeed(StorageWidth width) {
  return MinimumSpeed(PlayerCode{PlayerKind::Packed, width});
}

int MinimumSpeed(const PlayerCode& code) {
  const std::vector<int>& cycles = PlayerSlotCycles(code);
  const int slowest = *std::max_element(cycles.begin(), cycles.end());
  return (slowest + CpuCyclesPerTimerClock - 1) / CpuCyclesPerTimerClock;
}

LoopPace::LoopPace(uint8_t speedByte, StorageWidth width) : LoopPace(speedByte, PlayerCode{PlayerKind::Packed, width}) {}

LoopPace::LoopPace(uint8_t speedByte, const PlayerCode& code)
    : slotCycles_(PlayerSlotCycles(code)),
      period_(int64_t{CpuCyclesPerTimerClock} * TimerClocksOf(speedByte)) {}

int64_t LoopPace::Play(int slot) {
  const int64_t ready = clear_ + slotCycles_[static_cast<std::size_t>(slot) % slotCycles_.size()];
  const int64_t nextRunDown = (clear_ / period_ + 1) * period_;
  clear_ = std::max(ready, nextRunDown);
  return clear_;
}

int32_t PlayedRate(uint8_t speedByte, StorageWidth width) {
  return PlayedRate(speedByte, PlayerCode{PlayerKind::Packed, width});
}

int32_t PlayedRate(uint8_t speedByte, const PlayerCode& code) {
  // Following the loop through many data bytes gives its pace in the long run.
  LoopPace pace(speedByte, code);
  const int slots = ValuesPerDataByte(code);
  const int settling = 16 * slots;
  const int measured = 256 * slots;
  for (int value = 0; value < settling; ++value) pace.Play(value);
  const int64_t measureFrom = pace.Cycle();
  for (int value = 0; value < measured; ++value) pace.Play(value);
  return static_cast<int32_t>(NearestHalfEven(TimerClockTenths * CpuCyclesPerTimerClock * measured,
                                              10 * (pace.Cycle() - measureFrom)));
}

SpeedChoice SpeedChoiceOf(SpeedSource source, const std::string& speedText) {
  return {source, stringz::NumberOf(speedText)};
}

std::optional<std::string> SpeedTextWarning(const SpeedChoice& speed, const PlayerCode& code,
                                            const std::string& speedText) {
  if (speed.Source != SpeedSource::SpeedText) return std::nullopt;
  return SpeedNumberWarning(speed.TextNumber, code, speedText, false);
}

FileSpeed SpeedOfFile(const SpeedChoice& speed, const PlayerCode& code, int32_t fileRate, RateFit fit) {
  FileSpeed file;
  const auto say = [&](std::string text) { file.Warnings.push_back(std::move(text)); };
  if (speed.Source == SpeedSource::SpeedText) {
    file.Byte = speed.TextByte();
    file.Rate = PlayedRate(file.Byte, code);
    // A recording is prepared for the rate played, so only 8-bit samples can
    // be far from it.
    if (fit == RateFit::AsAsked) {
      if (std::optional<std::string> mismatch = RateMismatchWarning(file.Byte, fileRate, file.Rate)) say(*mismatch);
    }
    return file;
  }
  const int32_t asked = SpeedForRate(fileRate);
  if (fit == RateFit::WithinThePlayer) {
    const int32_t fastest = MinimumSpeed(code);
    const int32_t kept = std::clamp(asked, fastest, SlowestSpeed);
    file.Byte = LowByte(kept);
    file.Rate = PlayedRate(file.Byte, code);
    if (kept != asked) {
      const bool tooFast = asked < fastest;
      say("the recording's rate of " + stringz::HertzText(fileRate) + " needs speed " + std::to_string(asked) +
          (tooFast ? ", faster than the " + PlayerName(code) + "'s loop can always go"
                   : ", slower than the timer's byte holds") +
          "; it is prepared for speed " + SpeedHexText(file.Byte) + " (" + stringz::HertzText(file.Rate) + "), the " +
          (tooFast ? "fastest that plays on time." : "slowest there is."));
    }
    return file;
  }
  if (fileRate > 0) {
    file.Byte = LowByte(asked);
    file.Rate = PlayedRate(file.Byte, code);
    if (!PlaysAsAsked(asked, code)) {
      const std::string wraps = asked > 0xFF ? ", which does not fit in the timer's byte" : "";
      say("a rate of " + stringz::HertzText(fileRate) + " needs speed " + std::to_string(asked) + wraps + "; " +
          PlayedText(file.Byte, code) + ".");
    }
    return file;
  }
  // Raw and tracker samples carry no rate, and a WAVE header may say 0: the
  // speed text stands in. The warning does not name where it came from,
  // since the window's speed box is disabled while the sample's rate is kept.
  file.Byte = speed.TextByte();
  file.Rate = PlayedRate(file.Byte, code);
  say("the sample has no usable rate; using speed " + SpeedHexText(file.Byte) + " (" +
      stringz::HertzText(RateForSpeed(TimerClocksOf(file.Byte))) + ") instead.");
  if (std::optional<std::string> warning = SpeedNumberWarning(speed.TextNumber, code, "", true)) say(*warning);
  return file;
}

uint8_t SpeedByteOfText(const std::string& speedText) { return LowByte(stringz::NumberOf(speedText)); }

}  // namespace brasslark

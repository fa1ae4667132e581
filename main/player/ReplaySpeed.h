#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "main/player/PlayerOptions.h"
#include "main/core/LogSink.h"

namespace brasslark {

// The TED timer clock the speed byte counts in, in Hz.
inline constexpr double TimerClock = 886723.5;
// With the display off the CPU runs at about two cycles per timer clock.
inline constexpr int CpuCyclesPerTimerClock = 2;
// A speed byte of 0 reloads the timer with 0, which then counts a full
// 65,536 clocks before it runs down again.
inline constexpr int32_t ClocksOfSpeedZero = 65536;

// The integer nearest to numerator / denominator, a tie going to the even
// one. Both must be positive.
int64_t NearestHalfEven(int64_t numerator, int64_t denominator);

// The speed for a sample rate: the integer nearest to TimerClock / rate, a tie
// going to the even one; 0 for a rate of 0 or less, which no speed plays.
int32_t SpeedForRate(int32_t rate);

// The rate in Hz at which a speed plays: TimerClock / speed, rounded as
// SpeedForRate rounds; 0 for a speed of 0 or less.
int32_t RateForSpeed(int32_t speed);

// The CPU cycles of each value slot of the width's player, slowest paths
// (SlotCycles), measured from a player whose tables use every value the
// width holds.
const std::vector<int>& PlayerSlotCycles(StorageWidth width);
// The same for either player: the delta player's four steps of a data byte
// measured from its code (with the restart on the way where it lies).
const std::vector<int>& PlayerSlotCycles(const PlayerCode& code);

// The player's loop followed value by value, in CPU cycles from where it
// first clears the timer flag. The timer runs down every speed clocks
// (ClocksOfSpeedZero for speed 0) and sets its flag; a value slot that is
// ready waits for it and clears it as soon as it is set, one that comes late
// (the loop is slower than the timer) finds it already set and goes on at
// once, as the player's code does. Each slot takes its longest path through
// the code (PlayerSlotCycles).
class LoopPace {
 public:
  LoopPace(uint8_t speedByte, StorageWidth width);
  LoopPace(uint8_t speedByte, const PlayerCode& code);

  // Plays one value of the slot (counted round the values of a data byte) and
  // returns the cycle at which the next value starts.
  int64_t Play(int slot);
  // The cycle at which the next value starts.
  int64_t Cycle() const { return clear_; }

 private:
  const std::vector<int>& slotCycles_;
  int64_t period_;
  int64_t clear_ = 0;
};

// The smallest speed at which the player for the width writes every value on
// time, measured from its code: half the CPU cycles of its slowest value,
// rounded up.
int MinimumSpeed(StorageWidth width);
int MinimumSpeed(const PlayerCode& code);

// The rate in Hz that the player for the width plays with a speed byte in the
// long run: the timer's rate when the loop keeps up, else slower. A value that
// comes late finds the timer flag already set, so the next one starts at once;
// the figure is a lower bound, as every value is taken at its slowest path.
int32_t PlayedRate(uint8_t speedByte, StorageWidth width);
int32_t PlayedRate(uint8_t speedByte, const PlayerCode& code);

// "4-bit player" or "delta player", as warnings name a player.
std::string PlayerName(const PlayerCode& code);

// The replay speed a run asks for, read once from its options: where the
// speed comes from, and the number its speed text holds (0 when it holds
// none, as the speed box reads it), which also stands in for a sample
// without a rate.
struct SpeedChoice {
  SpeedSource Source = SpeedSource::SpeedText;
  int32_t TextNumber = DefaultSpeed;
  // The speed byte the player gets from the text: the number's low 8 bits.
  uint8_t TextByte() const { return static_cast<uint8_t>(TextNumber & 0xFF); }
};

// Reads the speed text: the one place where a run's speed text becomes a
// number.
SpeedChoice SpeedChoiceOf(SpeedSource source, const std::string& speedText);

// With SpeedSource::SpeedText, the text of a "Warning: " line when the text's
// speed does not fit the byte, is 0, or is faster than the width's player can
// always keep up with (the player's code), saying what will really play;
// nothing when it plays as asked. It depends on the options alone, so a run says it once. speedText is
// the text as given, for the message.
std::optional<std::string> SpeedTextWarning(const SpeedChoice& speed, const PlayerCode& code,
                                            const std::string& speedText);

// How a file's own rate becomes its speed, where the speed follows it. 8-bit
// samples play as they are: their speed keeps the low 8 bits of the speed
// their rate asks for, whether or not the player keeps it. A recording is
// prepared for the speed it gets: its speed is brought within what the
// player plays on time.
enum class RateFit { AsAsked, WithinThePlayer };

// The speed one file plays at, chosen once from the run's speed and the
// file's own rate, with the rate the player plays it at and what is to be
// said about it.
struct FileSpeed {
  uint8_t Byte = DefaultSpeed;
  int32_t Rate = 0;  // PlayedRate of Byte
  // The texts of the "Warning: " lines about this file's speed: for 8-bit
  // samples, said with the player they go into; for a recording, said before
  // it is prepared.
  std::vector<std::string> Warnings;
};

// The one choice of a file's speed, from the speed text or, with
// SpeedSource::SampleRate, from fileRate. With RateFit::AsAsked (8-bit
// samples) it warns when the sample has no usable rate (the speed text stands
// in, with a line of its own when its speed does not play as asked), when the
// rate's speed does not fit the byte, is 0, or is faster than the player can
// always keep up with, saying what will really play; and with the speed text,
// when a WAVE sample's own rate differs from the rate played by more than 2 %,
// with both rates, the change of pitch and the remedy. With
// RateFit::WithinThePlayer (a recording) the rate's speed is kept between the
// player's fastest on time and the slowest the byte holds, with a warning when
// it is moved. What the speed text alone gives a run says once
// (SpeedTextWarning).
FileSpeed SpeedOfFile(const SpeedChoice& speed, const PlayerCode& code, int32_t fileRate, RateFit fit);

// The speed byte the player gets from a speed text: the number the text
// holds (0 for no number), low 8 bits kept.
uint8_t SpeedByteOfText(const std::string& speedText);

}  // namespace brasslark

#pragma once

#include <cstdint>
#include <set>
#include <stop_token>
#include <vector>

#include "main/player/TedLevel.h"
#include "main/preview/PlayedValues.h"

namespace brasslark {

// The real PAL timer clock, a quarter hertz faster than the figure the speed
// display uses; the CPU runs two cycles per timer clock with the display off.
inline constexpr double PalTimerClock = 886723.75;
inline constexpr double PalCpuClock = 2 * PalTimerClock;

// The rate of every preview.
inline constexpr int32_t PreviewRate = 44100;

// The part of full scale that TED levels 0 to 16 span, from -PreviewHeadroom to
// +PreviewHeadroom (see RenderPreview).
inline constexpr double PreviewHeadroom = 0.9;

// When each played value starts, in CPU cycles from the start of the first
// pass, for loops passes, and as the last entry when the last one ends: the
// player's own pace (LoopPace), a restart period taking the first slot's path.
std::vector<int64_t> ValueStartCycles(const PlayerRun& run, int loops);

struct RenderedPreview {
  std::vector<int16_t> Samples;  // mono, PreviewRate
  // $FF11 bytes that have no defined level with this player, played as silence.
  std::set<uint8_t> UndefinedBytes;
  // The CPU cycle each value starts at, and the end of the last (ValueStartCycles).
  std::vector<int64_t> ValueStarts;
};

// Renders what the machine puts out: each value's TED level (TedOutputLevel)
// held from its start to the next, integrated exactly over bins of 16 CPU
// cycles (about 110.8 kHz), through a first-order low-pass at
// OutputLowPassHz that stands in for the machine's output stage and
// speaker, then band-limited to 44,100 Hz by the same resampler that
// prepares recordings. Levels 0 to 16 map linearly onto -PreviewHeadroom to
// +PreviewHeadroom of full scale, which leaves room for the resampler's
// ringing at sharp steps. The work goes in steps of a few milliseconds each,
// between which a stop requested through stop ends it with WorkStopped.
RenderedPreview RenderPreview(const PlayerRun& run, int loops, std::stop_token stop = {});

}  // namespace brasslark

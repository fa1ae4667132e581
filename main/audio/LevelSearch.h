#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "main/audio/LevelMeasure.h"
#include "main/audio/Quantizer.h"

namespace brasslark {

// A level for a recording's 8-bit samples: its gain, and the step that
// silence lands on (128 in the middle; lower puts the sound where the TED's
// levels lie closer together).
struct LevelSetting {
  double GainDb = 0.0;
  double Silence = Unsigned8Quantizer::DefaultSilence;
};

// A few stretches of a recording, spread evenly over it, that stand for it
// while levels are tried: blocks of BlockSamples (the last may be short).
struct Excerpt {
  std::vector<float> Samples;
  std::size_t BlockSamples = 0;
};

// ExcerptBlocks blocks of ExcerptBlockSamples from samples, or all of
// samples in one block when they are no more than that.
Excerpt ExcerptOf(std::span<const float> samples);
inline constexpr std::size_t ExcerptBlocks = 8;
inline constexpr std::size_t ExcerptBlockSamples = 2048;

// What the level choice is given: the gain that brings the recording's peak
// to full scale (the level to beat, with silence at 128), the silence steps
// to try, and the dither of the bytes.
struct LevelSearchRequest {
  double PeakGainDb = 0.0;
  std::vector<double> Silences;
  Dither DitherKind = Dither::Tpdf;
};

struct ChosenLevel {
  LevelSetting Setting;
  PlayedFigures Figures;      // the chosen level's, as measured
  PlayedFigures PeakFigures;  // peak normalisation's, as measured
};

// Chooses the gain (at or above the peak's) and the silence step that the
// measure rates best: the highest mean of its three figures among the
// candidates that lose on none of them against peak normalisation, which
// stays when none does better. samples: the recording before any gain (an
// Excerpt's, for a long one), which the measure compares with. A few gains
// are tried at each silence step, then the best is refined.
ChosenLevel ChooseLevel(std::span<const float> samples, const LevelSearchRequest& request, LevelMeasure& measure);

}  // namespace brasslark

#pragma once

#include <cstdint>
#include <span>

#include "main/core/StorageWidth.h"
#include "main/player/PlayerOptions.h"

namespace brasslark {

// How well a preview plays its source, in four figures. Each compares the
// preview with the source at 44,100 Hz after the best alignment (to an
// eighth of a sample) and a least-squares fit of level and offset, so that
// only what differs in shape counts as noise:
struct PreviewFigures {
  // Preview and source both low-passed to 3 kHz: SNR in dB.
  double Band3k = 0.0;
  // The preview low-passed to 5 kHz against the source sent through the
  // player's rate (down to the rate and back) and low-passed to 5 kHz, so
  // that what the rate cannot carry is not counted: SNR in dB.
  double Band5k = 0.0;
  // The same comparison over the whole band, A-weighted instead of
  // low-passed: quantisation noise and the hold's images count as the ear
  // weighs them. SNR in dB.
  double AWeighted = 0.0;
  // The share of 10 ms windows whose source is above -40 dBFS (RMS) and in
  // which the preview stays exactly constant: passages fallen silent.
  double DeadShare = 0.0;
};

// The rate at which the player for the width really plays values at the
// speed: the PAL clock over the timer's period, or the loop's own pace where
// it is slower. A prepared recording's rate (PlayedRate) is this rounded.
double TrueValueRate(uint8_t speedByte, StorageWidth width);
double TrueValueRate(uint8_t speedByte, const PlayerCode& code);

// The figures of a preview (PreviewRate, as RenderPreview makes it) against
// its source (mono, full scale at -1 and +1, at sourceRate, at its own
// level). The source was prepared at preparedRate and is played at
// trueRate, so the preview is brought back to the source's time first; the
// source beyond the preview's length is left out.
PreviewFigures MeasurePreview(std::span<const float> source, double sourceRate, std::span<const int16_t> preview,
                              double preparedRate, double trueRate);

}  // namespace brasslark

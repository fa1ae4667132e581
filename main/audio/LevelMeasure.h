#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "main/audio/Spectrum.h"

namespace brasslark {

// How well the machine would play a recording, in three SNRs in dB (higher
// is better), each after a least-squares fit of level and offset:
struct PlayedFigures {
  double Band3k = 0.0;     // below 3 kHz
  double Band5k = 0.0;     // below 5 kHz, against what the player's rate carries
  double AWeighted = 0.0;  // the whole band, A-weighted, the hold's images counted
};

// The one figure candidates are ranked by: the mean of the three.
inline double MeanOf(const PlayedFigures& figures) {
  return (figures.Band3k + figures.Band5k + figures.AWeighted) / 3.0;
}

// A measure of what the machine plays for a recording's 8-bit samples (128
// silence unless moved), against the recording itself; the level choice
// (ChooseLevel) tries candidates on one.
class LevelMeasure {
 public:
  virtual ~LevelMeasure() = default;
  virtual PlayedFigures Measure(std::span<const uint8_t> samples) = 0;
};

// The three figures of an output that holds each value's level for one
// period of the value rate and passes it through a first-order low-pass,
// worked out in the spectrum at the value rate: the source at that rate
// against the levels played. A fast stand-in for rendering and measuring a
// preview, which it ranks alike: the hold's droop and the low-pass weigh on
// the levels in the band, and each image of the band above the value rate's
// Nyquist frequency counts as the ear or the low-pass weighs it.
class HeldOutputComparison {
 public:
  // source: the recording at valueRate, one sample per value, in blocks of
  // blockSamples (the last may be short) that are compared each on its own
  // and summed, so that a few stretches of a long recording stand for it;
  // the values compared with it are as many.
  HeldOutputComparison(std::span<const float> source, std::size_t blockSamples, double valueRate, double lowPassHz);

  // The figures of one output level per value, in any unit.
  PlayedFigures Compare(std::span<const float> levels);

 private:
  struct Weights {
    std::vector<std::complex<float>> Cross;  // weight times the hold's response times the source's bin
    std::vector<float> Power;                // weight of the level's power, images included
  };
  // The weighted sums of one output over all blocks.
  struct Sums {
    double Cross = 0.0;
    double Power = 0.0;
  };
  void Add(const Weights& weights, std::span<const std::complex<float>> bins, Sums& sums) const;
  static double Snr(double sourcePower, const Sums& sums);

  RealTransform transform_;
  std::size_t count_;
  std::size_t blockSamples_;
  // The weights of each block in turn.
  std::vector<Weights> band3k_, band5k_, aWeighted_;
  double sourcePower_[3] = {};  // the source's weighted power over all blocks
  std::vector<float> centred_;
};

// A player whose output level depends on each 8-bit sample alone, through a
// table, measured by HeldOutputComparison.
class TableLevelMeasure : public LevelMeasure {
 public:
  TableLevelMeasure(std::span<const float> source, std::size_t blockSamples, double valueRate, double lowPassHz,
                    const std::array<float, 256>& levelOfSample);
  PlayedFigures Measure(std::span<const uint8_t> samples) override;

 private:
  HeldOutputComparison comparison_;
  std::array<float, 256> levelOfSample_;
  std::vector<float> levels_;
};

}  // namespace brasslark

// Signal-to-noise ratios of a preview (16-bit, 44,100 Hz) against the 8-bit
// WAVE it was converted from, for the quality table of tools/quality.
//
//   brasslark_snr REFERENCE.wav PREVIEW.wav
//
// Prints two figures in dB: the full band (the reference brought up to
// 44,100 Hz) and the player's band (the preview brought down to the
// reference's rate, which drops what lies above its Nyquist frequency). The
// player holds each value for one period and the output filter delays a
// little more, so the reference is moved by the eighth of a sample that
// fits best (within a sample either way) before the comparison. Level and
// offset are fitted by least squares, so only what differs in shape counts
// as noise.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "main/audio/AudioDecoder.h"
#include "main/audio/Resampler.h"

namespace {

double SnrDb(const std::vector<float>& reference, const std::vector<float>& measured) {
  const std::size_t count = std::min(reference.size(), measured.size());
  // Leave out the resamplers' edges.
  const std::size_t edge = count / 50;
  double n = 0, sr = 0, sm = 0, srr = 0, srm = 0;
  for (std::size_t i = edge; i + edge < count; ++i) {
    n += 1;
    sr += reference[i];
    sm += measured[i];
    srr += static_cast<double>(reference[i]) * reference[i];
    srm += static_cast<double>(reference[i]) * measured[i];
  }
  const double gain = (n * srm - sr * sm) / (n * srr - sr * sr);
  const double offset = (sm - gain * sr) / n;
  double signal = 0, noise = 0;
  const double meanReference = sr / n;
  for (std::size_t i = edge; i + edge < count; ++i) {
    const double fitted = gain * (reference[i] - meanReference);
    const double error = measured[i] - (gain * reference[i] + offset);
    signal += fitted * fitted;
    noise += error * error;
  }
  return 10.0 * std::log10(signal / noise);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: brasslark_snr REFERENCE.wav PREVIEW.wav\n");
    return 2;
  }
  try {
    const brasslark::DecodedAudio reference = brasslark::DecodeAudio(argv[1]);
    const brasslark::DecodedAudio preview = brasslark::DecodeAudio(argv[2]);
    const double rate = reference.Rate;

    // The reference at eight times its rate: every eighth sample from
    // offset o is the reference moved by o / 8 of a sample.
    constexpr int Steps = 8;
    const std::vector<float> fine = brasslark::Resample(reference.Mono, rate, Steps * rate);
    const std::vector<float> previewBand = brasslark::Resample(preview.Mono, preview.Rate, rate);
    const auto moved = [&](int steps) {
      std::vector<float> shifted;
      for (long i = steps; i < static_cast<long>(fine.size()); i += Steps) {
        shifted.push_back(i < 0 ? fine.front() : fine[static_cast<std::size_t>(i)]);
      }
      return shifted;
    };
    int best = 0;
    double bestBand = -1e9;
    for (int steps = -Steps; steps <= Steps; ++steps) {
      const double band = SnrDb(moved(steps), previewBand);
      if (band > bestBand) {
        bestBand = band;
        best = steps;
      }
    }
    const std::vector<float> referenceFull = brasslark::Resample(moved(best), rate, preview.Rate);
    std::printf("%.1f %.1f\n", SnrDb(referenceFull, preview.Mono), bestBand);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}

// Signal-to-noise ratios of what the Plus/4 plays against the recording it
// was made from, for the quality table of tools/quality and the test of the
// one-step path.
//
//   brasslark_snr RECORDING SPEED INI CONVERSION MEASURED.wav...
//
// The reference is the recording as the converter prepares it for the speed
// at the conversion's narrowest width (mixed to mono, resampled, its loudest
// peak at full scale), before it becomes 8-bit samples. Each MEASURED file is
// a preview (44,100 Hz) or an 8-bit file at the player's rate (one sample per
// value). For each, and last for the bound ("bound"), one line: its name and
// two figures in dB, the full band (the reference brought up to the
// measured file's rate) and the player's band (the measured file brought down
// to the rate the player really plays at, which drops what lies above its
// Nyquist frequency).
//
// The player's true rate is the PAL clock over the speed (6,927.53 Hz at
// $80), not the whole number a WAVE header holds (6,928): over 17 seconds
// the difference drifts by more than a sample, so the preview is brought to
// the true rate. The player holds each value for one period and the output
// filter delays a little more, so the reference is moved by the eighth of a
// sample that fits best (within a sample either way). Level and offset are
// fitted by least squares, so only what differs in shape counts as noise.
//
// The bound is the best any conversion with these levels can do: the
// reference with each sample put on the nearest level the conversion has
// (full scale spanning the levels 0 to 16, as the shipped conversions map
// the sample bytes), no dither, played and measured as a preview is.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "main/audio/AudioDecoder.h"
#include "main/audio/RecordingPreparation.h"
#include "main/audio/RecordingReader.h"
#include "main/audio/Resampler.h"
#include "main/conversions/ConversionState.h"
#include "main/conversions/ConversionsFile.h"
#include "main/converter/EndMarkerFreeing.h"
#include "main/core/Files.h"
#include "main/core/LogSink.h"
#include "main/player/PlayerImage.h"
#include "main/player/ReplaySpeed.h"
#include "main/player/TedLevel.h"
#include "main/preview/PreviewFigures.h"
#include "main/preview/PreviewRenderer.h"

namespace {

using namespace brasslark;

struct Figures {
  double FullBand = 0.0;
  double PlayerBand = 0.0;
};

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
  // A reference without a change of level has nothing to measure by.
  if (n * srr - sr * sr <= 0.0) return -std::numeric_limits<double>::infinity();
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
  // A measured sound without a change of level keeps nothing of the signal.
  if (signal <= 0.0) return -std::numeric_limits<double>::infinity();
  return 10.0 * std::log10(signal / noise);
}

// reference holds one sample per value, played at valueRate; measured is at
// measuredRate, which is valueRate for a file of one sample per value.
Figures Measure(const std::vector<float>& reference, double valueRate, const std::vector<float>& measured,
                double measuredRate) {
  // The reference at eight times its rate: every eighth sample from
  // offset o is the reference moved by o / 8 of a sample.
  constexpr int Steps = 8;
  const std::vector<float> fine = Resample(reference, valueRate, Steps * valueRate);
  const std::vector<float> band = measuredRate == valueRate ? measured : Resample(measured, measuredRate, valueRate);
  const auto moved = [&](int steps) {
    std::vector<float> shifted;
    for (long i = steps; i < static_cast<long>(fine.size()); i += Steps) {
      shifted.push_back(i < 0 ? fine.front() : fine[static_cast<std::size_t>(i)]);
    }
    return shifted;
  };
  int best = 0;
  double bestBand = -std::numeric_limits<double>::infinity();
  for (int steps = -Steps; steps <= Steps; ++steps) {
    const double figure = SnrDb(moved(steps), band);
    if (figure > bestBand) {
      bestBand = figure;
      best = steps;
    }
  }
  if (measuredRate == valueRate) return {bestBand, bestBand};
  return {SnrDb(Resample(moved(best), valueRate, measuredRate), measured), bestBand};
}

// The recording as the converter prepares it, before the 8-bit rounding.
std::vector<float> Reference(const std::string& path, int32_t rate) {
  InputFile file(path);
  RecordingReader reader(file, path);
  PreparationRequest request;
  request.Rate = rate;
  PreparedRecording prepared(reader, request);
  std::vector<float> samples;
  prepared.WriteLevelled([&](std::span<const float> block) { samples.insert(samples.end(), block.begin(), block.end()); });
  return samples;
}

// The conversion's value nearest in output level to each sample, as the
// player for the width plays it.
PlayerRun NearestLevelRun(const std::vector<float>& samples, const TConversion& conversion, StorageWidth width,
                          uint8_t speedByte) {
  const std::vector<double> levels = ValueLevels(conversion, width);
  PlayerEmitter table;
  table.EmitList(conversion.PlayerTable);
  const std::vector<uint8_t>& bytes = table.Bytes();
  PlayerRun run{width, speedByte, {}};
  run.Values.reserve(samples.size());
  const int slots = SamplesPerByte(width);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double target = MaxTedLevel * (1.0 + static_cast<double>(samples[i])) / 2.0;
    std::size_t nearest = 0;
    for (std::size_t value = 1; value < levels.size(); ++value) {
      if (std::fabs(levels[value] - target) < std::fabs(levels[nearest] - target)) nearest = value;
    }
    run.Values.push_back({nearest < bytes.size() ? bytes[nearest] : uint8_t{0}, false,
                          static_cast<int>(i % static_cast<std::size_t>(slots))});
  }
  return run;
}

std::vector<float> Floats(const std::vector<int16_t>& samples) {
  std::vector<float> floats;
  floats.reserve(samples.size());
  for (const int16_t sample : samples) floats.push_back(static_cast<float>(sample) / 32768.0f);
  return floats;
}

void Print(const std::string& name, const Figures& figures) {
  std::printf("%s %.1f %.1f\n", name.c_str(), figures.FullBand, figures.PlayerBand);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: brasslark_snr RECORDING SPEED INI CONVERSION MEASURED.wav...\n");
    return 2;
  }
  try {
    DiscardingLogSink sink;
    ConversionState conversions;
    conversions.Conversions = LoadConversions(argv[3], sink);
    const int number = std::stoi(argv[4]);
    if (number < 1 || number > conversions.ConversionCount()) {
      std::fprintf(stderr, "%s holds no conversion %d\n", argv[3], number);
      return 2;
    }
    conversions.SelectConversion(number, sink);
    const TConversion& conversion = conversions.CurrentConversion();
    const StorageWidth width = NarrowestWidth(conversion.ValueCount);
    const uint8_t speedByte = SpeedByteOfText(argv[2]);
    const int32_t rate = PlayedRate(speedByte, width);
    const double valueRate = TrueValueRate(speedByte, width);

    const std::vector<float> reference = Reference(argv[1], rate);
    for (int i = 5; i < argc; ++i) {
      const DecodedAudio measured = DecodeAudio(argv[i]);
      // A file at the player's rate holds one sample per value.
      const double measuredRate = measured.Rate == rate ? valueRate : measured.Rate;
      Print(argv[i], Measure(reference, valueRate, measured.Mono, measuredRate));
    }
    const RenderedPreview bound = RenderPreview(NearestLevelRun(reference, conversion, width, speedByte), 1);
    Print("bound", Measure(reference, valueRate, Floats(bound.Samples), PreviewRate));
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}

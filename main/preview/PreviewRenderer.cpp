#include "main/preview/PreviewRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/audio/Resampler.h"
#include "main/core/WorkStopped.h"
#include "main/player/ReplaySpeed.h"
#include "main/player/TedLevel.h"

namespace brasslark {

namespace {

constexpr int64_t CyclesPerBin = 16;
constexpr double BinRate = PalCpuClock / CyclesPerBin;

// How much of the work goes between two looks at the stop token: each is a
// small part of a millisecond.
constexpr std::size_t ValuesPerStep = 1 << 14;
constexpr std::size_t BinsPerStep = 1 << 16;

// The level each value holds: a restart period keeps the level before it.
std::vector<double> LevelsOf(const PlayerRun& run, std::set<uint8_t>& undefined) {
  std::vector<double> levels;
  levels.reserve(run.Values.size());
  double level = 0.0;
  for (const PlayedValue& value : run.Values) {
    if (!value.Restart) {
      const std::optional<double> known = TedOutputLevel(value.SoundControl, run.Width);
      if (!known) undefined.insert(value.SoundControl);
      level = known.value_or(0.0);
    }
    levels.push_back(level);
  }
  return levels;
}

void FirstOrderLowPass(std::vector<float>& samples, double rate, double cornerHz, const std::stop_token& stop) {
  // Matched to the analogue RC filter by its time constant.
  const auto alpha = static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * cornerHz / rate));
  float state = samples.empty() ? 0.0f : samples.front();
  for (std::size_t k = 0; k < samples.size(); ++k) {
    if (k % BinsPerStep == 0) ThrowIfStopRequested(stop);
    state += alpha * (samples[k] - state);
    samples[k] = state;
  }
}

}  // namespace

std::vector<int64_t> ValueStartCycles(const PlayerRun& run, int loops) {
  LoopPace pace(run.SpeedByte, run.Code());
  std::vector<int64_t> starts;
  starts.reserve(run.Values.size() * static_cast<std::size_t>(std::max(loops, 0)) + 1);
  starts.push_back(pace.Cycle());
  for (int loop = 0; loop < loops; ++loop) {
    for (const PlayedValue& value : run.Values) starts.push_back(pace.Play(value.Slot));
  }
  return starts;
}

RenderedPreview RenderPreview(const PlayerRun& run, int loops, std::stop_token stop) {
  RenderedPreview preview;
  const std::vector<double> levels = LevelsOf(run, preview.UndefinedBytes);
  ThrowIfStopRequested(stop);
  preview.ValueStarts = ValueStartCycles(run, loops);
  ThrowIfStopRequested(stop);
  const std::vector<int64_t>& starts = preview.ValueStarts;
  const int64_t total = starts.back();
  std::vector<float> bins(static_cast<std::size_t>((total + CyclesPerBin - 1) / CyclesPerBin), 0.0f);

  // Each value adds its level times the cycles it covers in every bin it
  // touches: an exact box average of the held output.
  for (std::size_t n = 0; n + 1 < starts.size(); ++n) {
    if (n % ValuesPerStep == 0) ThrowIfStopRequested(stop);
    const auto level = static_cast<float>(
        (levels[n % levels.size()] / MaxTedLevel * 2.0 - 1.0) * PreviewHeadroom / CyclesPerBin);
    for (int64_t from = starts[n]; from < starts[n + 1];) {
      const int64_t bin = from / CyclesPerBin;
      const int64_t to = std::min(starts[n + 1], (bin + 1) * CyclesPerBin);
      bins[static_cast<std::size_t>(bin)] += level * static_cast<float>(to - from);
      from = to;
    }
  }
  // The last bin may be short; it holds the last level for its rest.
  if (!bins.empty() && total % CyclesPerBin != 0 && !levels.empty()) {
    const auto level = static_cast<float>((levels.back() / MaxTedLevel * 2.0 - 1.0) * PreviewHeadroom);
    bins.back() += level * static_cast<float>(CyclesPerBin - total % CyclesPerBin) / CyclesPerBin;
  }

  FirstOrderLowPass(bins, BinRate, OutputLowPassHz, stop);
  // Block by block the resampler gives the same samples as at once.
  StreamResampler resampler(BinRate, PreviewRate);
  std::vector<float> output;
  output.reserve(static_cast<std::size_t>(std::llround(static_cast<double>(bins.size()) * PreviewRate / BinRate)));
  for (std::size_t from = 0; from < bins.size(); from += BinsPerStep) {
    ThrowIfStopRequested(stop);
    resampler.Process(std::span<const float>(bins).subspan(from, std::min(BinsPerStep, bins.size() - from)), output);
  }
  resampler.Finish(output);
  preview.Samples.reserve(output.size());
  for (std::size_t k = 0; k < output.size(); ++k) {
    if (k % BinsPerStep == 0) ThrowIfStopRequested(stop);
    const float sample = output[k];
    const double scaled = std::nearbyint(static_cast<double>(sample) * 32767.0);
    preview.Samples.push_back(static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0)));
  }
  return preview;
}

}  // namespace brasslark

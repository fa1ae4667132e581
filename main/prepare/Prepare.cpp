#include "main/prepare/Prepare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "main/converter/InputFormat.h"
#include "main/core/Files.h"
#include "main/player/DisplayTexts.h"
#include "main/player/ReplaySpeed.h"
#include "main/prepare/AudioDecoder.h"
#include "main/prepare/PlayerRate.h"
#include "main/prepare/Resampler.h"
#include "main/prepare/WaveWriter.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

// Decoded beyond the cut of --fit, for the resampler's filter.
constexpr double FitMarginSeconds = 0.05;

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Seconds(double seconds) { return Fixed(seconds, 2) + " seconds"; }

std::string Count(std::size_t count) { return stringz::ThousandsStr(static_cast<int32_t>(count)); }

std::string WidthList(const std::vector<StorageWidth>& widths) {
  std::string text;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) text += i + 1 == widths.size() ? " and " : ", ";
    text += std::to_string(BitsOf(widths[i]));
  }
  return text;
}

float PeakOf(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (const float sample : samples) peak = std::max(peak, std::fabs(sample));
  return peak;
}

// The gain in dB that takes the loudest sample to the top step (255, or 1 at
// the other end), less the one step that dither may add, so that nothing
// clips.
double NormalizingGain(float peak, Dither dither) {
  if (peak <= 0.0f) return 0.0;
  const double top = dither == Dither::Tpdf ? 126.0 / 128.0 : 127.0 / 128.0;
  return 20.0 * std::log10(top / static_cast<double>(peak));
}

void ApplyGain(std::vector<float>& samples, double gainDb) {
  const auto factor = static_cast<float>(std::pow(10.0, gainDb / 20.0));
  for (float& sample : samples) sample *= factor;
}

PlayerRate RateOf(const PrepareOptions& options) {
  return options.Rate ? PlayerRateForRate(*options.Rate) : PlayerRateForSpeedText(options.SpeedText);
}

}  // namespace

void RunPrepare(const PrepareOptions& options, LogSink& sink) {
  if (IsSameFile(options.InputPath, options.OutputPath)) {
    throw AudioError("Cannot write " + options.OutputPath + ": it is the input file " +
                     options.InputPath + "; name another output.");
  }
  const PlayerRate player = RateOf(options);

  const bool cut = options.StartSeconds > 0.0 || options.LengthSeconds >= 0.0;
  // With --fit only what the converter takes is decoded and resampled, and a
  // little more, so the resampler's filter sees the sound beyond the cut.
  const std::size_t cap = static_cast<std::size_t>(MaxDataLength);
  double decodedSeconds = options.LengthSeconds;
  if (options.Fit) {
    const double fitSeconds = static_cast<double>(cap) / player.Rate + FitMarginSeconds;
    decodedSeconds = decodedSeconds < 0.0 ? fitSeconds : std::min(decodedSeconds, fitSeconds);
  }
  DecodedAudio audio = DecodeAudioPart(options.InputPath, options.StartSeconds, decodedSeconds);
  sink.FileStart("Opened file " + options.InputPath);
  const double inputSeconds = static_cast<double>(audio.Frames) / audio.Rate;
  sink.Log("Audio: " + audio.FormatText + "; " + std::to_string(audio.Channels) +
           (audio.Channels == 1 ? " channel at " : " channels at ") +
           stringz::ThousandsStr(audio.Rate) + " Hz; " + Seconds(inputSeconds));
  if (audio.Mono.empty()) {
    if (cut) {
      throw AudioError("The cut from " + Seconds(options.StartSeconds) + " on holds no sound of " +
                       options.InputPath + " (" + Seconds(inputSeconds) + " long).");
    }
    throw AudioError(options.InputPath + " holds no sound.");
  }

  sink.Log("Replay speed " + SpeedHexText(player.Speed) + ": " +
           stringz::ThousandsStr(player.Rate) + " Hz");
  const std::vector<StorageWidth> tooSlow = WidthsTooSlowFor(player.Speed);
  if (!tooSlow.empty()) {
    sink.Warn("speed " + SpeedHexText(player.Speed) + " is faster than the " +
             WidthList(tooSlow) + "-bit player" + (tooSlow.size() == 1 ? "'s loop" : "s' loops") +
             " can always go; convert at another width or choose a slower speed.");
  }

  std::vector<float> samples = Resample(audio.Mono, audio.Rate, player.Rate);
  audio.Mono = {};

  // The samples the whole part would give, decoded in full or not.
  double partSeconds = std::max(0.0, inputSeconds - options.StartSeconds);
  if (options.LengthSeconds >= 0.0) partSeconds = std::min(partSeconds, options.LengthSeconds);
  const auto wholeSamples = std::max(samples.size(), static_cast<std::size_t>(std::llround(partSeconds * player.Rate)));
  if (wholeSamples > cap) {
    const double over = static_cast<double>(wholeSamples - cap) / player.Rate;
    if (options.Fit) {
      samples.resize(cap);
      sink.Log("Cut " + Seconds(over) + " to fit the converter's limit of " + Count(cap) +
               " samples.");
    } else {
      sink.Warn("the converter keeps only the first " + Count(cap) + " samples (" +
               Seconds(static_cast<double>(cap) / player.Rate) + "); --fit cuts the other " +
               Seconds(over) + " here.");
    }
  }

  const double gainDb = options.Normalize ? NormalizingGain(PeakOf(samples), options.DitherKind) : options.GainDb;
  if (options.Normalize || gainDb != 0.0) {
    ApplyGain(samples, gainDb);
    sink.Log("Gain: " + std::string(gainDb >= 0.0 ? "+" : "") + Fixed(gainDb, 2) + " dB");
  }

  const QuantizedSamples bytes = QuantizeToUnsigned8(samples, options.DitherKind);
  if (bytes.Clipped > 0) {
    sink.Warn(Count(static_cast<std::size_t>(bytes.Clipped)) +
             " samples were beyond full scale and clipped.");
  }

  WriteWholeFile(options.OutputPath, Unsigned8WaveFile(player.Rate, bytes.Bytes));
  sink.Log("Wrote " + options.OutputPath + ": " + Count(bytes.Bytes.size()) + " samples, " +
           Seconds(static_cast<double>(bytes.Bytes.size()) / player.Rate) + " at " +
           stringz::ThousandsStr(player.Rate) + " Hz");
  sink.Log("Finished.");
}

}  // namespace brasslark

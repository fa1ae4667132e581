/*
 * Turns a recording into an 8-bit WAVE file at a rate the player can really play. The rate is
 * settled first, then PreparedRecording wraps the reader and works out length and gain, which are
 * checked and logged before the output is opened. Only then do header, samples and padding go out,
 * in that order, and Commit ends the write.
 */
#include "main/prepare/Prepare.h"

#include <vector>

#include "main/audio/AudioTexts.h"
#include "main/audio/RecordingReader.h"
#include "main/audio/WaveWriter.h"
#include "main/converter/InputFormat.h"
#include "main/core/Files.h"
#include "main/player/DisplayTexts.h"
#include "main/prepare/PlayerRate.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

// Joins the widths for a sentence: one gives "8", two "8 and 1", three "8, 2 and 1".
std::string WidthList(const std::vector<StorageWidth>& widths) {
  std::string text;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) text += i + 1 == widths.size() ? " and " : ", ";
    text += std::to_string(BitsOf(widths[i]));
  }
  return text;
}

// A WAVE file's lengths are 32-bit, the RIFF chunk's including the header
// and a pad byte.
constexpr int64_t MaxWaveSamples = 0xFFFFFFFFLL - 36 - 1;

std::string Seconds(double seconds) { return stringz::SecondsText(seconds) + " seconds"; }

// A given rate wins over the speed text, which is then not read.
PlayerRate RateOf(const PrepareOptions& options) {
  return options.Rate ? PlayerRateForRate(*options.Rate) : PlayerRateForSpeedText(options.SpeedText);
}

}  // namespace

void RunPrepare(const PrepareOptions& options, LogSink& sink) {
  RefuseOutputOverInput(options.InputPath, options.OutputPath);
  // Comes before the input is opened, so an unplayable speed fails without reading anything.
  const PlayerRate player = RateOf(options);

  InputFile input(options.InputPath);
  RecordingReader reader(input, options.InputPath);
  const RecordingFacts& facts = reader.Facts();
  sink.FileStart("Opened file " + options.InputPath);
  const double inputSeconds = static_cast<double>(facts.Frames) / facts.Rate;
  sink.Log("Audio: " + facts.FormatText + "; " + std::to_string(facts.Channels) +
           (facts.Channels == 1 ? " channel at " : " channels at ") + stringz::HertzText(facts.Rate) + "; " +
           Seconds(inputSeconds));

  // With --fit only what the converter takes is read, and what the
  // resampler's filter needs beyond it.
  const int64_t cap = MaxDataLength;
  PreparationRequest request;
  request.Rate = player.Rate;
  request.Level = options.Level;
  request.DitherKind = options.DitherKind;
  request.StartSeconds = options.StartSeconds;
  request.LengthSeconds = options.LengthSeconds;
  if (options.Fit) request.MaxSamples = cap;
  PreparedRecording prepared(reader, request);
  if (prepared.Samples() == 0) {
    // A negative length means that none was asked for, so a length of 0 still counts as a cut.
    if (options.StartSeconds > 0.0 || options.LengthSeconds >= 0.0) {
      throw AudioError("The cut from " + Seconds(options.StartSeconds) + " on holds no sound of " +
                       options.InputPath + " (" + Seconds(inputSeconds) + " long).");
    }
    throw AudioError(options.InputPath + " holds no sound.");
  }

  sink.Log("Replay speed " + SpeedHexText(player.Speed) + ": " + stringz::HertzText(player.Rate));
  // This only warns, because RateOf has already refused speeds that no width can play.
  const std::vector<StorageWidth> tooSlow = WidthsTooSlowFor(player.Speed);
  if (!tooSlow.empty()) {
    sink.Warn("speed " + SpeedHexText(player.Speed) + " is faster than the " + WidthList(tooSlow) + "-bit player" +
              (tooSlow.size() == 1 ? "'s loop" : "s' loops") +
              " can always go; convert at another width or choose a slower speed.");
  }

  // Counts the chosen part before the --fit cut; otherwise the cut could not be reported.
  const int64_t whole = prepared.PartSamples();
  if (whole > cap) {
    const double over = static_cast<double>(whole - cap) / player.Rate;
    if (options.Fit) {
      sink.Log("Cut " + Seconds(over) + " to fit the converter's limit of " + stringz::ThousandsStr(cap) + " samples.");
    } else {
      sink.Warn("the converter keeps only the first " + stringz::ThousandsStr(cap) + " samples (" +
                Seconds(static_cast<double>(cap) / player.Rate) + "); --fit cuts the other " + Seconds(over) +
                " here.");
    }
  }

  const double gainDb = prepared.GainDb();
  // Normalizing reports its gain even when it is 0, as "+0.00 dB"; a negative number brings its
  // own sign.
  if (options.Level.Choice == LevelChoice::Normalize || gainDb != 0.0) {
    sink.Log("Gain: " + std::string(gainDb >= 0.0 ? "+" : "") + stringz::FixedText(gainDb, 2) + " dB");
  }

  // The header goes first, so the length is known before the samples come.
  if (prepared.Samples() > MaxWaveSamples) {
    throw AudioError("The result would hold " + stringz::ThousandsStr(static_cast<std::size_t>(prepared.Samples())) +
                     " samples, more than one WAVE file can; prepare a part of " + options.InputPath +
                     " with --length.");
  }
  // The limit checked above also keeps this cast from losing bits, and it throws before the output
  // is opened.
  const auto samples = static_cast<uint32_t>(prepared.Samples());
  OutputFile output = OutputFile::Replace(options.OutputPath);
  output.Write(CanonicalWaveHeader(player.Rate, 8, samples));
  // The header already states the length, so exactly that many bytes must follow. The clipped
  // count is known only after the last sample.
  const int64_t clipped = prepared.WriteUnsigned8([&](std::span<const uint8_t> bytes) { output.Write(bytes); });
  // RIFF chunks are padded to an even length: 4,001 samples need one more byte, 4,000 none.
  output.Write(Unsigned8WavePadding(samples));
  if (clipped > 0) sink.Warn(ClippedText(clipped));
  output.Commit();
  sink.Log(WroteText(options.OutputPath, samples, player.Rate));
  sink.Log("Finished.");
}

}  // namespace brasslark

#pragma once

// Shared by the window's tests of Play: an input to play, and what the
// preview command renders of the program a Convert press writes for it, to
// hold what Play plays against.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cmath>
#include <cstdint>
#include <vector>

#include "FormTestSupport.h"
#include "main/converter/ConvertCommand.h"
#include "main/preview/Preview.h"
#include "main/window/WindowTexts.h"

namespace windowtest {

// The rate the player plays at the window's first speed, $80.
constexpr int PlayerRate = 6928;

// Raw 8-bit unsigned samples at the player's rate: a tone whose pitch glides
// and whose loudness swells, so that no stretch of it repeats and a
// recording lines up with it in one place only.
inline QByteArray GlidingTone(double seconds) {
  QByteArray samples;
  const int count = static_cast<int>(seconds * PlayerRate);
  double phase = 0.0;
  for (int k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / PlayerRate;
    const double frequency = 150.0 + 900.0 * t / seconds;
    phase += 2.0 * M_PI * frequency / PlayerRate;
    const double loudness = 0.5 + 0.45 * std::sin(2.0 * M_PI * 0.7 * t);
    samples.append(char(std::lround(128.0 + 126.0 * loudness * std::sin(phase))));
  }
  return samples;
}

// The shown window over the two definitions, its input box naming tone.raw,
// the tone of the given length, and its destination out/.
inline std::unique_ptr<brasslark::TFormMain> OpenWindowForTone(FormWorld& world, double seconds) {
  world.WriteIni(TwoDefinitions());
  world.WriteFile(world.Path("tone.raw"), GlidingTone(seconds));
  QDir(world.folder.path()).mkdir("out");
  auto form = world.MakeForm();
  ShowAndWait(*form);
  QTest::keyClicks(form->EditInputFiles, world.Path("tone.raw"));
  QTest::keyClicks(form->EditDestFolder, world.Path("out") + "/");
  return form;
}

// The samples of a 16-bit mono WAVE file that the preview wrote.
inline std::vector<int16_t> PreviewWaveSamples(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) qFatal("could not read %s", qPrintable(path));
  const QByteArray bytes = file.readAll();
  std::vector<int16_t> samples;
  for (qsizetype at = 44; at + 1 < bytes.size(); at += 2) {
    samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8)));
  }
  return samples;
}

// What the preview command renders of the program that a Convert press
// with the window's options writes for input, written into the world's
// folder "reference".
inline std::vector<int16_t> PreviewOfProgram(FormWorld& world, brasslark::TFormMain& form, const QString& input) {
  QDir(world.folder.path()).mkdir("reference");
  brasslark::ConvertOptions options;
  const std::string inputText = brasslark::ToBytes(input);
  options.DestText = brasslark::ToBytes(world.Path("reference") + "/");
  options.Kind = brasslark::OutputKind::Program;
  options.BitsPerSample = form.optBits1->isChecked()   ? brasslark::StorageWidth::Bits1
                          : form.optBits2->isChecked() ? brasslark::StorageWidth::Bits2
                          : form.optBits4->isChecked() ? brasslark::StorageWidth::Bits4
                                                       : brasslark::StorageWidth::Bits8;
  options.Machine = form.cboMachine->currentIndex() == 1 ? brasslark::TargetMachine::C16 : brasslark::TargetMachine::Plus4;
  options.Speed = form.optKeep->isChecked() ? brasslark::SpeedSource::SampleRate : brasslark::SpeedSource::SpeedText;
  options.SpeedText = brasslark::ToBytes(form.EditReplaySpeed->text());
  options.FlashColor = form.EditFlashColor->text().toInt();
  brasslark::CollectingLogSink unused;
  brasslark::RunConvertCommand(inputText, options, form.Conversions(), unused);

  brasslark::PreviewOptions preview;
  preview.InputPath = brasslark::ToBytes(world.Path("reference/") + QFileInfo(input).completeBaseName() + ".prg");
  preview.OutputPath = brasslark::ToBytes(world.Path("reference/preview.wav"));
  brasslark::RunPreview(preview, unused);
  return PreviewWaveSamples(world.Path("reference/preview.wav"));
}

}  // namespace windowtest

#pragma once

#include <QObject>
#include <optional>
#include <string>
#include <thread>

#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertOptions.h"
#include "main/core/LogSink.h"
#include "main/preview/ProgramSound.h"

namespace brasslark {

// What the sound is rendered for: to play it, or only for the picture.
enum class SoundUse { Play, Picture };

// Renders what the machine plays for the window's input (RenderProgramSound)
// on a thread of its own, so that the window keeps drawing and taking clicks
// while the converter and the preview work. The options and the conversion
// are copies; what the render logs waits here until the window takes it.
class ProgramSoundJob : public QObject {
  Q_OBJECT

 public:
  ProgramSoundJob(ConvertOptions options, ConversionState conversions);
  // Waits for the render to end.
  ~ProgramSoundJob() override;

  void Start();
  // Waits for the render's thread to end; what follows is valid afterwards.
  void Wait();

  // The sound, unless the input was not converted (the log says why) or an
  // error ended the render.
  std::optional<ProgramSound>& Sound() { return sound_; }
  const CollectingLogSink& Log() const { return log_; }
  // The text of the error that ended the render, if any.
  const std::optional<std::string>& Error() const { return error_; }

 signals:
  // Emitted on the render's thread as its last act.
  void Finished(ProgramSoundJob* job);

 private:
  const ConvertOptions options_;
  const ConversionState conversions_;
  CollectingLogSink log_;
  std::optional<ProgramSound> sound_;
  std::optional<std::string> error_;
  std::thread thread_;
};

}  // namespace brasslark

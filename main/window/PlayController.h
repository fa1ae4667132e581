#pragma once

#include <QObject>
#include <QString>
#include <list>
#include <string>
#include <memory>
#include <optional>

#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertOptions.h"
#include "main/preview/ProgramSound.h"
#include "main/window/BackgroundJob.h"
#include "main/window/DiagnosticViews.h"
#include "main/window/WindowServices.h"

class QTimer;

namespace brasslark {

class ImageControl;
class SoundOutput;

// Play: what the machine would play for the window's input, rendered beside
// the window (a BackgroundJob) and played through the sound output; and the
// picture of what the TED plays, on the image, after Play and after Convert,
// with the position while it plays. A render no longer wanted (Stop, a
// changed option, the window closing) is asked to stop, and ends within a
// few milliseconds unheard.
class PlayController : public QObject {
  Q_OBJECT

 public:
  PlayController(WindowServices window, std::shared_ptr<SoundOutput> sound, ImageControl& image,
                 QObject* parent = nullptr);
  // A sound that plays ends with the window; renders still running are
  // stopped and waited for.
  ~PlayController() override;

  // Follows the sound output's reports; without an output the log says so,
  // once.
  void SetUp();
  bool HasDevice() const { return device_; }
  // Whether Play has been pressed and not stopped: its sound is being
  // rendered or plays.
  bool Playing() const { return playJob_ != nullptr || playingSound_ != 0; }

  // Renders and plays the sound of inputText's first input with the options;
  // the picture of a Convert press still being rendered would come late, and
  // is dropped.
  void Play(std::string inputText, ConvertOptions options, ConversionState conversions);
  // The picture of what the machine plays of a Convert press's first input.
  void DrawPictureOf(std::string inputText, ConvertOptions options, ConversionState conversions);
  void Stop();

  // Whether the image shows the picture of a sound; another diagnostic view
  // drawn over it ends that.
  bool ShowsSound() const { return pictureSound_ != nullptr; }
  void ForgetPicture() { pictureSound_.reset(); }
  // Draws the picture again at the image's size.
  void Redraw();

 signals:
  void PlayingChanged(bool playing);
  // The position and the length of the sound, as the label beside Play shows
  // them ("4.2 / 17.4 s").
  void PositionChanged(const QString& text);
  // A sound begins to play: its picture wants to be in front.
  void SoundStarts();
  void PictureDrawn();

 private:
  BackgroundJob* StartRender(std::string inputText, ConvertOptions options, ConversionState conversions);
  void RenderFinished(BackgroundJob* job, std::optional<ProgramSound>& sound);
  void PlaySound(std::shared_ptr<const ProgramSound> sound);
  void SoundEnded(int sound, const QString& error);
  void ShowPlaying(bool playing);
  void FollowPlaying();
  void DrawPicture();

  WindowServices window_;
  std::shared_ptr<SoundOutput> sound_;
  ImageControl& image_;
  bool device_ = false;  // whether there is an output to play through
  // Renders that have not ended; only the newest of each use is wanted, the
  // others have been asked to stop.
  std::list<std::unique_ptr<BackgroundJob>> renders_;
  BackgroundJob* playJob_ = nullptr;     // the render Play waits for
  BackgroundJob* pictureJob_ = nullptr;  // the render a Convert press draws from
  int playingSound_ = 0;                 // the sound output's number for it; 0 when none plays
  double playingSeconds_ = 0.0;          // its length
  QTimer* positionTimer_;                // moves the position while it plays
  // What the picture on the image shows, while it is the picture of a sound,
  // and where its parts lie.
  std::shared_ptr<const ProgramSound> pictureSound_;
  SoundPictureLayout pictureLayout_;
};

}  // namespace brasslark

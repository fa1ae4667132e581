// Play: what the machine would play for the window's input, rendered beside
// the window and played through the sound output; and the picture of it,
// the input as prepared above the TED's output over one time axis, with the
// position while it plays.

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "main/preview/PreviewRenderer.h"
#include "main/preview/SoundPicture.h"
#include "main/sound/SoundOutput.h"
#include "main/window/DiagnosticViews.h"
#include "main/window/ImageControl.h"
#include "main/window/ProgramSoundJob.h"
#include "main/window/TFormMain.h"
#include "main/window/WindowTexts.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

// How often the position moves while a sound plays.
constexpr int PlayPositionIntervalMs = 40;

QString PositionText(double seconds, double length) {
  return FromBytes(stringz::FixedText(seconds, 1) + " / " + stringz::FixedText(length, 1) + " s");
}

}  // namespace

void TFormMain::SetUpSound() {
  connect(sound_.get(), &SoundOutput::Ended, this, [this](int sound, const QString& error) {
    Guarded([&] { SoundEnded(sound, error); });
  });
  soundDevice_ = sound_->HasDevice();
  if (!soundDevice_) {
    cmdPlay->setToolTip(FromBytes(NoSoundOutputSentence));
    Warn(NoSoundOutputText);
  }
  EditInputFilesChange();
}

void TFormMain::ConnectPlayHandlers() {
  playTimer_ = new QTimer(this);
  playTimer_->setInterval(PlayPositionIntervalMs);
  connect(playTimer_, &QTimer::timeout, this, [this] { Guarded([this] { FollowPlaying(); }); });
  // A change of any option ends the sound: it is no longer what the options
  // make.
  const auto stop = [this] { Guarded([this] { StopPlaying(); }); };
  for (QWidget* panel : {Panel1, Panel4, Panel2, Panel3}) {
    for (QLineEdit* edit : panel->findChildren<QLineEdit*>()) connect(edit, &QLineEdit::textChanged, this, stop);
    for (QComboBox* list : panel->findChildren<QComboBox*>()) {
      connect(list, &QComboBox::currentIndexChanged, this, stop);
    }
    for (QAbstractButton* option : panel->findChildren<QAbstractButton*>()) {
      if (option->isCheckable()) connect(option, &QAbstractButton::toggled, this, stop);
    }
  }
}

void TFormMain::cmdPlayClick() {
  // While it plays the button reads "Stop".
  if (Playing()) {
    StopPlaying();
    return;
  }
  if (conversions_.ConversionCount() == 0) {
    Warn("no conversion is available; nothing to play.");
    return;
  }
  // Play draws the picture of its own sound; one a Convert press is still
  // rendering would come late.
  pictureJob_ = nullptr;
  StartSoundJob(SoundUse::Play);
  ShowPlaying(true);
}

void TFormMain::StartSoundJob(SoundUse use) {
  auto job = std::make_unique<ProgramSoundJob>(CurrentOptions(), conversions_);
  connect(job.get(), &ProgramSoundJob::Finished, this,
          [this](ProgramSoundJob* finished) { Guarded([&] { SoundJobFinished(finished); }); }, Qt::QueuedConnection);
  (use == SoundUse::Play ? playJob_ : pictureJob_) = job.get();
  job->Start();
  soundJobs_.push_back(std::move(job));
}

void TFormMain::SoundJobFinished(ProgramSoundJob* job) {
  const auto found = std::find_if(soundJobs_.begin(), soundJobs_.end(),
                                  [job](const std::unique_ptr<ProgramSoundJob>& running) { return running.get() == job; });
  if (found == soundJobs_.end()) return;
  const std::unique_ptr<ProgramSoundJob> finished = std::move(*found);
  soundJobs_.erase(found);
  finished->Wait();

  if (finished.get() == pictureJob_) {
    pictureJob_ = nullptr;
    // The Convert press has told all there is to tell about its files.
    if (!finished->Sound()) return;
    pictureSound_ = std::make_shared<const ProgramSound>(std::move(*finished->Sound()));
    DrawPictureOfSound();
    return;
  }
  // A render that was stopped before it was heard ends unheard.
  if (finished.get() != playJob_) return;
  playJob_ = nullptr;
  NoticesOnlyLogSink notices(*this);
  finished->Log().ReplayTo(notices);
  if (!finished->Sound()) {
    ShowPlaying(false);
    if (finished->Error()) ShowError(FromBytes(*finished->Error()), this);
    return;
  }
  PlaySound(std::make_shared<const ProgramSound>(std::move(*finished->Sound())));
}

void TFormMain::PlaySound(std::shared_ptr<const ProgramSound> sound) {
  pictureSound_ = std::move(sound);
  // The sound output shares the samples with the picture.
  Sound playing{std::shared_ptr<const std::vector<int16_t>>(pictureSound_, &pictureSound_->Output), PreviewRate};
  playingSeconds_ = playing.Seconds();
  playingSound_ = sound_->Play(std::move(playing));
  lblPlayTime->setText(PositionText(0.0, playingSeconds_));
  playTimer_->start();
  ShowImageOnly();
  DrawPictureOfSound();
}

void TFormMain::StopPlaying() {
  if (!Playing()) return;
  // A render still running ends unheard.
  playJob_ = nullptr;
  if (playingSound_ != 0) {
    FollowPlaying();
    // Its end, whenever the output reports it, is no longer awaited.
    playingSound_ = 0;
    sound_->Stop();
  }
  ShowPlaying(false);
}

void TFormMain::SoundEnded(int sound, const QString& error) {
  if (sound == 0 || sound != playingSound_) return;
  playingSound_ = 0;
  if (error.isEmpty()) lblPlayTime->setText(PositionText(playingSeconds_, playingSeconds_));
  ShowPlaying(false);
  if (!error.isEmpty()) Warn("the sound could not be played: " + ToBytes(error) + ".");
}

void TFormMain::ShowPlaying(bool playing) {
  cmdPlay->setText(playing ? StopCaption : PlayCaption);
  if (playing) return;
  playTimer_->stop();
  Image1->SetPositionLine(-1);
}

void TFormMain::FollowPlaying() {
  if (playingSound_ == 0 || playingSeconds_ <= 0.0) return;
  const double seconds = std::min(sound_->PlayedSeconds(), playingSeconds_);
  lblPlayTime->setText(PositionText(seconds, playingSeconds_));
  Image1->SetPositionLine(pictureLayout_.ColumnAt(seconds, playingSeconds_));
}

void TFormMain::DrawPictureOfSound() {
  Image1->ResizeSurface(Image1->size());
  QImage& surface = Image1Surface();
  pictureLayout_ = LayOutSoundPicture(surface.size(), QFontMetrics(font()), CutShare(*pictureSound_));
  DrawSoundPicture(surface, pictureLayout_, PictureOf(*pictureSound_, pictureLayout_.Columns()), font());
  Image1->update();
  emit SoundPictureDrawn();
}

}  // namespace brasslark

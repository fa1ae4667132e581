/*
 * Renders an input in the background and turns the result into sound, a picture or both. When a
 * render ends, RenderFinished compares its job pointer with playJob_ and pictureJob_ to decide
 * whether to play and draw the result, only draw it, or drop it. Clearing or replacing those
 * pointers is therefore what makes a render unwanted; RequestStop only ends it sooner. While a
 * sound plays, the timer moves the label and the line, using the layout DrawPicture last stored.
 * SetUp must run before Play, since it makes the connection that reports a sound's end.
 */
#include "main/window/PlayController.h"

#include <QFontMetrics>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "main/preview/PreviewRenderer.h"
#include "main/preview/SoundPicture.h"
#include "main/sound/SoundOutput.h"
#include "main/window/ImageControl.h"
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

PlayController::PlayController(WindowServices window, std::shared_ptr<SoundOutput> sound, ImageControl& image,
                               QObject* parent)
    : QObject(parent), window_(std::move(window)), sound_(std::move(sound)), image_(image),
      positionTimer_(new QTimer(this)) {
  positionTimer_->setInterval(PlayPositionIntervalMs);
  connect(positionTimer_, &QTimer::timeout, this, [this] { window_.Guarded([this] { FollowPlaying(); }); });
}

PlayController::~PlayController() {
  // Disconnected before Stop(), so that an end it reports no longer reaches this object.
  sound_->disconnect(this);
  if (playingSound_ != 0) sound_->Stop();
  // All renders are asked to stop before clear() destroys the first, so that they wind down
  // together rather than in turn.
  for (const std::unique_ptr<BackgroundJob>& render : renders_) {
    render->disconnect(this);
    render->RequestStop();
  }
  renders_.clear();
}

void PlayController::SetUp() {
  connect(sound_.get(), &SoundOutput::Ended, this, [this](int sound, const QString& error) {
    window_.Guarded([&] { SoundEnded(sound, error); });
  });
  device_ = sound_->HasDevice();
  if (!device_) window_.Log.Warn(NoSoundOutputText);
}

void PlayController::Play(std::string inputText, ConvertOptions options, ConversionState conversions) {
  if (pictureJob_) pictureJob_->RequestStop();
  pictureJob_ = nullptr;
  playJob_ = StartRender(std::move(inputText), std::move(options), std::move(conversions));
  ShowPlaying(true);
}

void PlayController::DrawPictureOf(std::string inputText, ConvertOptions options, ConversionState conversions) {
  if (pictureJob_) pictureJob_->RequestStop();
  pictureJob_ = StartRender(std::move(inputText), std::move(options), std::move(conversions));
}

BackgroundJob* PlayController::StartRender(std::string inputText, ConvertOptions options,
                                           ConversionState conversions) {
  // The render fills this slot and the Finished handler reads it; each lambda holds a share, so it
  // outlives whichever goes first.
  auto sound = std::make_shared<std::optional<ProgramSound>>();
  auto render = std::make_unique<BackgroundJob>(
      [inputText = std::move(inputText), options = std::move(options), conversions = std::move(conversions),
       sound](LogSink& log, std::stop_token stop) {
        *sound = RenderProgramSound(inputText, options, conversions, log, std::move(stop));
      });
  BackgroundJob* started = render.get();
  // Connected before Start(), so that even a render that ends at once is noticed.
  connect(started, &BackgroundJob::Finished, this,
          [this, started, sound] { window_.Guarded([&] { RenderFinished(started, *sound); }); });
  started->Start();
  renders_.push_back(std::move(render));
  return started;
}

void PlayController::RenderFinished(BackgroundJob* job, std::optional<ProgramSound>& sound) {
  const auto found = std::find_if(renders_.begin(), renders_.end(),
                                  [job](const std::unique_ptr<BackgroundJob>& render) { return render.get() == job; });
  if (found == renders_.end()) return;
  // Taking the job out of the list keeps it alive until this method returns, through the replay of
  // its reports, and destroys it then.
  const std::unique_ptr<BackgroundJob> finished = std::move(*found);
  renders_.erase(found);
  // The result is read only after the job has ended.
  finished->Wait();

  if (finished.get() == pictureJob_) {
    pictureJob_ = nullptr;
    // The Convert press has told all there is to tell about its files.
    if (!sound) return;
    pictureSound_ = std::make_shared<const ProgramSound>(std::move(*sound));
    DrawPicture();
    return;
  }
  // A render that was stopped before it was heard ends unheard.
  if (finished.get() != playJob_) return;
  playJob_ = nullptr;
  NoticesOnlyLogSink notices(window_.Log);
  finished->ReplayReports(notices);
  if (!sound) {
    ShowPlaying(false);
    if (finished->Error()) window_.ShowError(FromBytes(*finished->Error()));
    return;
  }
  PlaySound(std::make_shared<const ProgramSound>(std::move(*sound)));
}

// The samples pointer aliases pictureSound_: it points at Output but owns the whole ProgramSound,
// so ForgetPicture() can drop the picture while the sound plays on.
void PlayController::PlaySound(std::shared_ptr<const ProgramSound> sound) {
  pictureSound_ = std::move(sound);
  // The sound output shares the samples with the picture.
  Sound playing{std::shared_ptr<const std::vector<int16_t>>(pictureSound_, &pictureSound_->Output), PreviewRate};
  // The length is taken before playing is moved into the output.
  playingSeconds_ = playing.Seconds();
  playingSound_ = sound_->Play(std::move(playing));
  emit PositionChanged(PositionText(0.0, playingSeconds_));
  positionTimer_->start();
  emit SoundStarts();
  DrawPicture();
}

void PlayController::Stop() {
  if (!Playing()) return;
  // A render still running ends unheard, and soon.
  if (playJob_) playJob_->RequestStop();
  playJob_ = nullptr;
  if (playingSound_ != 0) {
    // Called while playingSound_ is still set, as it does nothing at 0; the label then keeps the
    // position of the stop, such as 4.2 / 17.4 s.
    FollowPlaying();
    // Its end, whenever the output reports it, is no longer awaited.
    playingSound_ = 0;
    sound_->Stop();
  }
  ShowPlaying(false);
}

// A late report carries an old number and is ignored: if sound 3 was stopped and 4 plays, the end
// of 3 changes nothing.
void PlayController::SoundEnded(int sound, const QString& error) {
  if (sound == 0 || sound != playingSound_) return;
  playingSound_ = 0;
  // The last timer tick may fall short of the end, so the label is set to the full length.
  if (error.isEmpty()) emit PositionChanged(PositionText(playingSeconds_, playingSeconds_));
  ShowPlaying(false);
  if (!error.isEmpty()) window_.Log.Warn("the sound could not be played: " + ToBytes(error) + ".");
}

// Starting leaves the timer alone, because Play calls this while the sound is still being
// rendered; PlaySound starts it.
void PlayController::ShowPlaying(bool playing) {
  emit PlayingChanged(playing);
  if (playing) return;
  positionTimer_->stop();
  image_.SetPositionLine(-1);
}

void PlayController::FollowPlaying() {
  if (playingSound_ == 0 || playingSeconds_ <= 0.0) return;
  const double seconds = std::min(sound_->PlayedSeconds(), playingSeconds_);
  emit PositionChanged(PositionText(seconds, playingSeconds_));
  image_.SetPositionLine(pictureLayout_.ColumnAt(seconds, playingSeconds_));
}

void PlayController::Redraw() {
  if (pictureSound_) DrawPicture();
}

void PlayController::DrawPicture() {
  // The surface takes the control's size first, since the layout is computed from it.
  // pictureSound_ must be set here.
  image_.ResizeSurface(image_.size());
  QImage& surface = image_.Surface();
  pictureLayout_ = LayOutSoundPicture(surface.size(), QFontMetrics(image_.font()), CutShare(*pictureSound_));
  DrawSoundPicture(surface, pictureLayout_, PictureOf(*pictureSound_, pictureLayout_.Columns()), image_.font());
  image_.update();
  emit PictureDrawn();
}

}  // namespace brasslark

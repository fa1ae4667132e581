#include "main/sound/DeviceSoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include "main/platform/Process.h"
#include "main/sound/SinkPosition.h"
#include "main/sound/SoundThenSilence.h"

namespace brasslark {

namespace {

// How often the sink's thread looks at how far the sound has played.
constexpr int PositionIntervalMs = 10;
// Once the sink has taken every sample, how long the output may take to play
// what it holds before the sound counts as ended all the same.
constexpr int64_t LongestDrainMs = 2000;
// How long the sink's thread may take to say that a sound started or ended.
// A sound server that went away can hold it inside the sound system for
// good; past this the output counts as gone.
constexpr int LongestAnswerMs = 5000;
// How long the owner waits for the sink's thread to end.
constexpr int LongestThreadEndMs = 5000;

const QString NotAnsweringText = QStringLiteral("the sound output does not answer");

QString ErrorText(QAudio::Error error) {
  switch (error) {
    case QAudio::NoError: return {};
    case QAudio::OpenError: return QStringLiteral("the sound output could not be opened");
    case QAudio::IOError: return QStringLiteral("the sound output stopped taking samples");
    case QAudio::UnderrunError: return QStringLiteral("the sound output ran out of samples");
    case QAudio::FatalError: return QStringLiteral("the sound output failed");
  }
  return QStringLiteral("the sound output failed");
}

}  // namespace

// The sink and everything it touches, on the sound thread. It knows nothing
// of its owner: it reports through its signals, which reach the owner's
// thread through its event loop, so that a worker the owner had to leave
// behind can never reach an owner that is gone.
class SinkWorker : public QObject {
  Q_OBJECT

 public:
  SinkWorker() : source_(this), clock_(this) {
    clock_.setInterval(PositionIntervalMs);
    connect(&clock_, &QTimer::timeout, this, [this] { Follow(); });
  }

  void Play(int id, const QAudioDevice& device, Sound sound) {
    End({});
    if (device.isNull()) {
      emit Ended(id, ErrorText(QAudio::OpenError));
      return;
    }
    id_ = id;
    sound_ = std::move(sound);
    playedMicroseconds_ = 0;
    started_ = false;
    taken_ = false;
    source_.Open(*sound_.Samples);
    QAudioFormat format;
    format.setSampleRate(sound_.Rate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    sink_ = std::make_unique<QAudioSink>(device, format);
    // The sink reports from the sound server's thread, and from inside start()
    // when it cannot start: every report comes through this thread's event
    // loop, after the call that caused it, and may come after the sound it is
    // about has ended.
    connect(
        sink_.get(), &QAudioSink::stateChanged, this,
        [this, id](QAudio::State state) {
          if (sink_ && id == id_) StateChanged(state);
        },
        Qt::QueuedConnection);
    sink_->start(&source_);
    if (const QAudio::Error error = sink_->error(); error != QAudio::NoError) {
      End(ErrorText(error));
      // Qt's sink tells a connection that is not ready (the server is gone)
      // as a fatal error, before it begins a stream: the output may answer
      // again once Qt has connected anew. A stream it began and could not
      // connect is an open error.
      if (error == QAudio::OpenError) GiveUp();
      return;
    }
    clock_.start();
  }

  // Ends the sound that plays, if any, and says so.
  void End(const QString& error) {
    if (!sink_) return;
    clock_.stop();
    // A stop from inside the sink's own signal must not delete it there.
    QAudioSink* sink = sink_.release();
    sink->disconnect(this);
    sink->stop();
    sink->deleteLater();
    source_.close();
    emit Ended(id_, error);
  }

  // How far the sound has played; read from any thread.
  std::atomic<int64_t> playedMicroseconds_{0};
  // The thread was given up (see GiveUp); read from any thread.
  std::atomic<bool> givenUp_{false};

 signals:
  void Started(int sound);
  void Ended(int sound, const QString& error);

 private:
  // A sink whose stream could not be connected may have lost the sound
  // server in the middle of its start: Qt's PulseAudio client then keeps the
  // stream it had begun, with the stream's callbacks, in the connection that
  // failed. The client tears that connection down later, from an event it
  // has posted to this thread, and the stream's callback then asks the freed
  // connection for its error, which aborts the program inside libpulse. So
  // this thread runs no event again: it stays here until the process ends,
  // and the output counts as gone.
  [[noreturn]] void GiveUp() {
    givenUp_ = true;
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }

  void StateChanged(QAudio::State state) {
    if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError) End(ErrorText(sink_->error()));
  }

  void Follow() {
    if (!sink_) return;
    const qint64 played = PlayedMicroseconds(*sink_);
    const auto length = static_cast<qint64>(sound_.Seconds() * 1e6);
    // The silence after the sound plays on while the output drains.
    playedMicroseconds_ = std::min(played, length);
    if (!started_ && played > 0) {
      started_ = true;
      emit Started(id_);
    }
    // Once every sample is taken, the output still holds the last of them,
    // so the end comes when they have played, and the system's output has
    // had the time to play out what it holds beyond the sink's count.
    if (!taken_ && source_.SoundTaken()) {
      taken_ = true;
      drain_.start();
    }
    if (taken_ && (played >= length + DrainMicroseconds(*sink_) || drain_.elapsed() > LongestDrainMs)) {
      playedMicroseconds_ = length;
      End({});
    }
  }

  Sound sound_;
  int id_ = 0;
  SoundThenSilence source_;
  std::unique_ptr<QAudioSink> sink_;
  QTimer clock_;
  QElapsedTimer drain_;
  bool started_ = false;
  bool taken_ = false;  // the sink has taken every sample
};

DeviceSoundOutput::DeviceSoundOutput(QObject* parent)
    : SoundOutput(parent), thread_(new QThread), worker_(new SinkWorker) {
  thread_->setObjectName(QStringLiteral("sound output"));
  worker_->moveToThread(thread_);
  connect(worker_, &SinkWorker::Started, this, [this](int sound) {
    answered_ = std::max(answered_, sound);
    emit Started(sound);
  });
  connect(worker_, &SinkWorker::Ended, this, [this](int sound, const QString& error) {
    answered_ = std::max(answered_, sound);
    emit Ended(sound, error);
  });
  thread_->start();
}

DeviceSoundOutput::~DeviceSoundOutput() {
  disconnect(worker_, nullptr, this, nullptr);
  // The sink is stopped on its own thread, and deleted there as the thread
  // ends. A thread that was given up, or that is held inside the sound
  // system, which never gives it back, is left to the end of the process
  // with its worker rather than have the program wait for ever; neither
  // knows of this object.
  if (!worker_->givenUp_) {
    QMetaObject::invokeMethod(
        worker_,
        [worker = worker_, thread = thread_] {
          worker->End({});
          thread->quit();
        },
        Qt::QueuedConnection);
    if (thread_->wait(QDeadlineTimer(LongestThreadEndMs))) {
      delete worker_;
      delete thread_;
    }
  }
  // The sound system's own teardown at the process's end is not run: Qt's
  // PulseAudio clients close their connections there without holding their
  // main loop's lock, while the loop's thread may still be taking the
  // server's last messages (it tells them of every sink and source that a
  // stream has just left), which crashes or aborts the program inside
  // libpulse after it has done its work. The process's end closes the
  // connections instead.
  platform::SkipEarlierExitHandlers();
}

bool DeviceSoundOutput::HasDevice() const { return !QMediaDevices::audioOutputs().isEmpty(); }

int DeviceSoundOutput::Play(Sound sound) {
  const int id = ++lastSound_;
  if (gone_ || worker_->givenUp_) {
    // Told through the event loop, as every end is.
    QTimer::singleShot(0, this, [this, id] { emit Ended(id, NotAnsweringText); });
    return id;
  }
  // The devices are asked for on the thread that made this object, as for
  // HasDevice; the sink is made on its own.
  QMetaObject::invokeMethod(
      worker_, [worker = worker_, id, device = QMediaDevices::defaultAudioOutput(), sound = std::move(sound)] {
        worker->Play(id, device, sound);
      },
      Qt::QueuedConnection);
  QTimer::singleShot(LongestAnswerMs, this, [this, id] {
    if (answered_ >= id || gone_) return;
    gone_ = true;
    emit Ended(id, NotAnsweringText);
  });
  return id;
}

void DeviceSoundOutput::Stop() {
  QMetaObject::invokeMethod(worker_, [worker = worker_] { worker->End({}); }, Qt::QueuedConnection);
}

double DeviceSoundOutput::PlayedSeconds() const { return static_cast<double>(worker_->playedMicroseconds_) / 1e6; }

}  // namespace brasslark

#include "DeviceSoundOutput.moc"

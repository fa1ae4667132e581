#include "main/sound/DeviceSoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTimer>
#include <memory>
#include <utility>

namespace brasslark {

namespace {

// How often the sink's thread looks at how far the sound has played.
constexpr int PositionIntervalMs = 10;
// Once the sink has taken every sample, how long the output may take to play
// what it holds before the sound counts as ended all the same.
constexpr int64_t LongestDrainMs = 2000;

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

// The sink and everything it touches, on the sound thread.
class SinkWorker : public QObject {
 public:
  explicit SinkWorker(DeviceSoundOutput& owner) : owner_(owner), buffer_(this), clock_(this) {
    clock_.setInterval(PositionIntervalMs);
    connect(&clock_, &QTimer::timeout, this, [this] { Follow(); });
  }

  void Play(int id, const QAudioDevice& device, Sound sound) {
    End({});
    id_ = id;
    sound_ = std::move(sound);
    owner_.playedMicroseconds_ = 0;
    started_ = false;
    taken_ = false;
    const auto* samples = sound_.Samples.get();
    bytes_ = QByteArray::fromRawData(reinterpret_cast<const char*>(samples->data()),
                                     static_cast<qsizetype>(samples->size() * sizeof(int16_t)));
    buffer_.setBuffer(&bytes_);
    buffer_.open(QIODevice::ReadOnly);
    QAudioFormat format;
    format.setSampleRate(sound_.Rate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    sink_ = std::make_unique<QAudioSink>(device, format);
    // The sink may report from the sound server's thread: the report comes
    // through this thread's event loop, and may come after the sound it is
    // about has ended.
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this, id](QAudio::State state) {
      if (sink_ && id == id_) StateChanged(state);
    });
    sink_->start(&buffer_);
    if (sink_->error() != QAudio::NoError) {
      End(ErrorText(sink_->error()));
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
    buffer_.close();
    emit owner_.Ended(id_, error);
  }

 private:
  void StateChanged(QAudio::State state) {
    if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
      End(ErrorText(sink_->error()));
      return;
    }
    // Idle once every sample is taken; the output still holds the last of
    // them, so the end comes when they have played.
    if (state == QAudio::IdleState && buffer_.atEnd() && !taken_) {
      taken_ = true;
      drain_.start();
    }
  }

  void Follow() {
    if (!sink_) return;
    const qint64 played = sink_->processedUSecs();
    owner_.playedMicroseconds_ = played;
    if (!started_ && played > 0) {
      started_ = true;
      emit owner_.Started(id_);
    }
    const auto length = static_cast<qint64>(sound_.Seconds() * 1e6);
    if (taken_ && (played >= length || drain_.elapsed() > LongestDrainMs)) {
      owner_.playedMicroseconds_ = length;
      End({});
    }
  }

  DeviceSoundOutput& owner_;
  Sound sound_;
  int id_ = 0;
  QByteArray bytes_;
  QBuffer buffer_;
  std::unique_ptr<QAudioSink> sink_;
  QTimer clock_;
  QElapsedTimer drain_;
  bool started_ = false;
  bool taken_ = false;  // the sink has taken every sample
};

DeviceSoundOutput::DeviceSoundOutput(QObject* parent) : SoundOutput(parent), worker_(new SinkWorker(*this)) {
  thread_.setObjectName(QStringLiteral("sound output"));
  worker_->moveToThread(&thread_);
  thread_.start();
}

DeviceSoundOutput::~DeviceSoundOutput() {
  // The sink is stopped and deleted on its own thread, before the thread's
  // event loop ends.
  QMetaObject::invokeMethod(worker_, [worker = worker_] { worker->End({}); }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
  delete worker_;
}

bool DeviceSoundOutput::HasDevice() const { return !QMediaDevices::audioOutputs().isEmpty(); }

int DeviceSoundOutput::Play(Sound sound) {
  const int id = ++lastSound_;
  // The devices are asked for on the thread that made this object, as for
  // HasDevice; the sink is made on its own.
  QMetaObject::invokeMethod(
      worker_, [worker = worker_, id, device = QMediaDevices::defaultAudioOutput(), sound = std::move(sound)] {
        worker->Play(id, device, sound);
      },
      Qt::QueuedConnection);
  return id;
}

void DeviceSoundOutput::Stop() {
  QMetaObject::invokeMethod(worker_, [worker = worker_] { worker->End({}); }, Qt::QueuedConnection);
}

double DeviceSoundOutput::PlayedSeconds() const { return static_cast<double>(playedMicroseconds_) / 1e6; }

}  // namespace brasslark

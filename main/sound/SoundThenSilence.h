#pragma once

#include <QIODevice>
#include <cstdint>
#include <limits>
#include <vector>

namespace brasslark {

// What a sink pulls a sound from: the sound's 16-bit samples, then silence
// for as long as the sink asks for more, so that the sink never comes to the
// end of what it pulls from. At that end Qt's PulseAudio sink drains its
// stream with a callback bound to the sink, which the sound server may answer
// after the sink has been stopped and deleted (a crash on the sound system's
// thread); a sink that never gets there never drains. The output stops the
// sink once the sound has played, with the silence after it still in the
// server, which drops it.
class SoundThenSilence : public QIODevice {
 public:
  using QIODevice::QIODevice;

  // Opens the device on samples, which must outlive it (or its next Open).
  void Open(const std::vector<int16_t>& samples);

  // Whether the sink has taken every sample of the sound.
  bool SoundTaken() const { return taken_ >= size_; }

  // The sound's own size, which Qt's sink starts playing by at the latest.
  qint64 size() const override { return size_; }
  // Never at its end: silence follows the sound, as much as is asked for.
  // Qt's Windows sink reads no more than is available, and would otherwise
  // stop pulling at the sound's size and run its buffer dry.
  bool atEnd() const override { return false; }
  qint64 bytesAvailable() const override { return std::numeric_limits<int32_t>::max(); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 maxSize) override;

 private:
  const char* sound_ = nullptr;
  qint64 size_ = 0;   // bytes
  qint64 taken_ = 0;  // bytes the sink has read, silence included
};

}  // namespace brasslark

#pragma once

#include <QThread>

#include "main/sound/SoundOutput.h"

namespace brasslark {

class SinkWorker;

// Plays through the system's default audio output (Qt Multimedia's
// QAudioSink). The sink lives on a thread of its own and pulls the samples
// from memory there, so that a busy window can never starve it, and a Stop
// reaches it at once however busy the caller's thread is. Signals reach the
// thread that made this object through its event loop.
//
// A sound server that goes away can hold the sink's thread inside the sound
// system for good. A sound that neither starts nor ends within a few seconds
// then ends with an error, every later one at once, and this object's end
// does not wait for that thread. A sink whose stream cannot be connected ends
// its sound with an error, and every later one at once, too: its thread is
// given up, since the sound system's own handling of that failure can abort
// the program.
//
// Once this object has ended, the process ends without the sound system's
// teardown (platform::SkipEarlierExitHandlers), which is not safe to run.
class DeviceSoundOutput : public SoundOutput {
  Q_OBJECT

 public:
  explicit DeviceSoundOutput(QObject* parent = nullptr);
  // Ends the sound that plays and the sink's thread. Destroyed while the
  // application object lives.
  ~DeviceSoundOutput() override;

  bool HasDevice() const override;
  int Play(Sound sound) override;
  void Stop() override;
  double PlayedSeconds() const override;

 private:
  QThread* thread_;
  SinkWorker* worker_;  // lives on thread_
  int lastSound_ = 0;
  int answered_ = 0;   // the last sound the worker said started or ended
  bool gone_ = false;  // the worker stopped answering
};

}  // namespace brasslark

#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brasslark {

// One sound to play: 16-bit mono samples at a rate. The samples are shared,
// so that the sound can play on another thread while its owner keeps it.
struct Sound {
  std::shared_ptr<const std::vector<int16_t>> Samples;
  int Rate = 44100;

  double Seconds() const { return Samples ? static_cast<double>(Samples->size()) / Rate : 0.0; }
};

// What a front end says when there is nothing to play through: as a log
// line's text, and as a sentence of its own (a tooltip, an error message).
inline const std::string NoSoundOutputText = "no sound output was found; playing needs a sound device.";
inline const std::string NoSoundOutputSentence = "No sound output was found; playing needs a sound device.";

// Where a front end plays sound: the system's default audio output
// (DeviceSoundOutput), or a stand-in in tests. One sound plays at a time;
// every call returns at once and never waits for the output.
class SoundOutput : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Whether there is an audio output to play through.
  virtual bool HasDevice() const = 0;
  // Starts playing sound from its beginning, ending the sound that plays.
  // Returns the number that Started and Ended name this sound by.
  virtual int Play(Sound sound) = 0;
  // Ends the sound that plays: Ended follows.
  virtual void Stop() = 0;
  // How far the last sound started has played, in seconds.
  virtual double PlayedSeconds() const = 0;

 signals:
  // The output has begun to play the sound.
  void Started(int sound);
  // The sound played to its end or was stopped (error empty), or the output
  // failed (error says how, in the user's words).
  void Ended(int sound, const QString& error);
};

}  // namespace brasslark

#pragma once

#include <QCoreApplication>
#include <memory>
#include <stdexcept>

#include "main/sound/DeviceSoundOutput.h"

namespace brasslark {

// The sound output failed, or there is none: the text says so in the user's
// words.
class SoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Sound for a program that has no event loop of its own, such as the command
// line: while it lives there is an application object (made here when the
// program has none), and PlayToEnd waits for a sound to play out.
class CommandLineSound {
 public:
  CommandLineSound();
  ~CommandLineSound();
  CommandLineSound(const CommandLineSound&) = delete;
  CommandLineSound& operator=(const CommandLineSound&) = delete;

  bool HasDevice() const { return output_->HasDevice(); }
  // Plays sound through the default output and returns once it has played
  // to its end. Throws SoundError when the output fails.
  void PlayToEnd(const Sound& sound);

 private:
  std::unique_ptr<QCoreApplication> application_;
  std::unique_ptr<DeviceSoundOutput> output_;
};

}  // namespace brasslark

#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

#include "main/sound/plugin/SoundPlugin.h"

namespace brasslark {

// The sound output could not be loaded or opened, or there is none: the text
// says so in the user's words.
class SoundUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The command line's sound output, from the sound library loaded for the run
// that plays: beside the executable (a build tree), else where an installed
// program keeps it (../lib/brasslark/plugins/ from the executable's folder).
class PluginSound {
 public:
  // Loads the library and opens the default sound output. Throws
  // SoundUnavailable when either fails or no output exists.
  PluginSound();
  ~PluginSound();
  PluginSound(const PluginSound&) = delete;
  PluginSound& operator=(const PluginSound&) = delete;

  // Plays 16-bit mono samples at rate hertz and returns once they have played
  // to their end. Throws std::runtime_error when the output failed.
  void PlayToEnd(std::span<const int16_t> samples, int rate);

 private:
  void* sound_ = nullptr;
  SoundPlayToEndFunction playToEnd_ = nullptr;
  SoundCloseFunction close_ = nullptr;
};

}  // namespace brasslark

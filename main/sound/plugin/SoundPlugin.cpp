// The sound library's functions: the command line's sound output behind a
// boundary of plain C types, so that no exception crosses it.

#include "main/sound/plugin/SoundPlugin.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "main/sound/CommandLineSound.h"
#include "main/sound/SoundOutput.h"

// The functions the library shows; everything else in it stays its own.
#if defined(_WIN32)
#define BRASSLARK_SOUND_FUNCTION __declspec(dllexport)
#else
#define BRASSLARK_SOUND_FUNCTION __attribute__((visibility("default")))
#endif

namespace {

// Copies as much of text as fits and ends it with a null byte: with errorSize 8, "The sound output
// failed." becomes "The sou". The early return also keeps errorSize - 1 from wrapping round at 0.
void Tell(const std::string& text, char* error, std::size_t errorSize) {
  if (error == nullptr || errorSize == 0) return;
  const std::size_t length = std::min(text.size(), errorSize - 1);
  std::memcpy(error, text.data(), length);
  error[length] = '\0';
}

}  // namespace

extern "C" {

BRASSLARK_SOUND_FUNCTION void* BrasslarkSoundOpen(char* error, std::size_t errorSize) {
  try {
    auto sound = std::make_unique<brasslark::CommandLineSound>();
    // The unique_ptr still owns the object here and deletes it on return, so a null result leaves
    // nothing to close.
    if (!sound->HasDevice()) {
      Tell(brasslark::NoSoundOutputSentence, error, errorSize);
      return nullptr;
    }
    // Ownership passes to the caller, who gives it back through BrasslarkSoundClose.
    return sound.release();
  } catch (const std::exception& failure) {
    Tell(failure.what(), error, errorSize);
  } catch (...) {
    Tell("The sound output could not be opened.", error, errorSize);
  }
  return nullptr;
}

// sound must come from BrasslarkSoundOpen, as the cast from void* checks nothing. error is written
// only when the result is 1.
BRASSLARK_SOUND_FUNCTION int BrasslarkSoundPlayToEnd(void* sound, const int16_t* samples, std::size_t count,
                                                     int rate, char* error, std::size_t errorSize) {
  try {
    // Sound holds its samples in a shared vector, so the caller's array is copied.
    auto shared = std::make_shared<const std::vector<int16_t>>(samples, samples + count);
    static_cast<brasslark::CommandLineSound*>(sound)->PlayToEnd({std::move(shared), rate});
    return 0;
  } catch (const std::exception& failure) {
    Tell(failure.what(), error, errorSize);
  } catch (...) {
    Tell("The sound output failed.", error, errorSize);
  }
  return 1;
}

// Deleting null does nothing.
BRASSLARK_SOUND_FUNCTION void BrasslarkSoundClose(void* sound) {
  delete static_cast<brasslark::CommandLineSound*>(sound);
}

}

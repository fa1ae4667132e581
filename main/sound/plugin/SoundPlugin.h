#pragma once

// The command line's sound output as a library of its own, which the command
// line loads only to play: Qt Multimedia, the sound server's client and all
// they bring are loaded by a run that plays and by no other, so that every
// other run starts as fast and stays as small as before. Only plain C types
// cross between the two, as the functions below declare them.

#include <cstddef>
#include <cstdint>

extern "C" {

// Opens the system's default sound output. Returns the sound to play through,
// or null when there is no output or it cannot be opened; error then holds
// the reason as a sentence in the user's words ("No sound output was found;
// playing needs a sound device."), cut to errorSize bytes with its end.
void* BrasslarkSoundOpen(char* error, std::size_t errorSize);

// Plays count 16-bit mono samples at rate hertz through sound and returns
// once they have played to their end: 0. Returns 1, with the reason in error,
// when the output failed.
int BrasslarkSoundPlayToEnd(void* sound, const int16_t* samples, std::size_t count, int rate, char* error,
                            std::size_t errorSize);

// Closes what BrasslarkSoundOpen opened.
void BrasslarkSoundClose(void* sound);

}

namespace brasslark {

// The functions' names in the library, and their types, for the loader.
inline constexpr const char* SoundOpenName = "BrasslarkSoundOpen";
inline constexpr const char* SoundPlayToEndName = "BrasslarkSoundPlayToEnd";
inline constexpr const char* SoundCloseName = "BrasslarkSoundClose";
using SoundOpenFunction = decltype(&BrasslarkSoundOpen);
using SoundPlayToEndFunction = decltype(&BrasslarkSoundPlayToEnd);
using SoundCloseFunction = decltype(&BrasslarkSoundClose);

}  // namespace brasslark

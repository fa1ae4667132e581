#pragma once

#include <vector>

#include "main/preview/ProgramSound.h"

namespace brasslark {

// The lowest and highest level a track reaches within one column of a
// picture, as parts of the track's full scale: -1 to +1.
struct LevelRange {
  double Low = 0.0;
  double High = 0.0;
};

// A ProgramSound reduced to the columns of a picture, over one time axis:
// column c shows the c-th of columns equal parts of the output's length.
struct SoundPicture {
  // The input as prepared: sample s at (s - 128) / 128. A column shows the
  // sample playing at its start and every one that starts within it; the
  // last one is held to the end of the pass, as the player holds its level.
  std::vector<LevelRange> Input;
  // The TED's output, scaled so that its lowest and highest levels span the
  // same -1 to +1 as the input's bytes do.
  std::vector<LevelRange> Output;
  double Seconds = 0.0;  // the output's length
  // How long the part of the input that was cut to fit would have played.
  double CutSeconds = 0.0;
};

// No columns for a sound without output or for columns below 1.
SoundPicture PictureOf(const ProgramSound& sound, int columns);

// The share of the input that was cut to fit: 0 when the program holds it
// all, near 1 when it holds a small part of it.
double CutShare(const ProgramSound& sound);

}  // namespace brasslark

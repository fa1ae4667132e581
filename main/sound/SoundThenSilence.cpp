/*
 * Feeds a sink from the caller's samples without owning them; one running byte count decides where
 * copying ends and zero filling begins.
 */
#include "main/sound/SoundThenSilence.h"

#include <algorithm>
#include <cstring>

namespace brasslark {

void SoundThenSilence::Open(const std::vector<int16_t>& samples) {
  if (isOpen()) close();
  sound_ = reinterpret_cast<const char*>(samples.data());
  size_ = static_cast<qint64>(samples.size() * sizeof(int16_t));
  taken_ = 0;
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 SoundThenSilence::readData(char* data, qint64 maxSize) {
  // With 10 bytes of sound, 8 taken and 6 asked for, 2 are copied and 4 zeroed.
  const qint64 fromSound = std::clamp<qint64>(size_ - taken_, 0, maxSize);
  if (fromSound > 0) std::memcpy(data, sound_ + taken_, static_cast<std::size_t>(fromSound));
  std::memset(data + fromSound, 0, static_cast<std::size_t>(maxSize - fromSound));
  taken_ += maxSize;
  return maxSize;
}

qint64 SoundThenSilence::writeData(const char*, qint64) { return -1; }

}  // namespace brasslark

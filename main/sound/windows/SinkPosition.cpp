#include "main/sound/SinkPosition.h"

#include <QAudioFormat>
#include <algorithm>

namespace brasslark {

namespace {

qint64 BufferMicroseconds(const QAudioSink& sink, qsizetype bytes) {
  return sink.format().durationForBytes(static_cast<qint32>(std::max<qsizetype>(bytes, 0)));
}

}  // namespace

// Qt's Windows sink counts every sample it has written into the audio
// client's buffer (about half a second long) as processed, before the
// system has played it: what the buffer still holds, its size less what is
// free in it, has yet to play.
qint64 PlayedMicroseconds(const QAudioSink& sink) {
  return std::max<qint64>(sink.processedUSecs() - BufferMicroseconds(sink, sink.bufferSize() - sink.bytesFree()), 0);
}

// The audio engine takes the samples out of the client's buffer ahead of
// the device, and may hold as much again as the buffer before they are
// heard (wine's engine is a PulseAudio stream of the buffer's length, and
// stopping the client drops what that stream holds).
qint64 DrainMicroseconds(const QAudioSink& sink) { return BufferMicroseconds(sink, sink.bufferSize()); }

}  // namespace brasslark

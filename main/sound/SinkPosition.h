#pragma once

#include <QAudioSink>

namespace brasslark {

// Where a sink's sound has come to in the system's output. Qt's sinks count
// differently on each system, so the answers come from the folder of the
// system's own sound backend (pulseaudio/ or windows/). Called on the sink's
// thread.

// How far the sound has played, in microseconds of the sound: what has come
// out of the output, not what the sink has handed on.
qint64 PlayedMicroseconds(const QAudioSink& sink);

// How long the sink must go on running, once PlayedMicroseconds has come to
// the sound's end, for the output to play out what it holds beyond that
// count: a sink stopped sooner cuts off the sound's end.
qint64 DrainMicroseconds(const QAudioSink& sink);

}  // namespace brasslark

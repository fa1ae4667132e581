#include "main/sound/SinkPosition.h"

namespace brasslark {

// Qt's PulseAudio sink counts from the server's own timing of the stream,
// less the sink's latency: what the server has played.
qint64 PlayedMicroseconds(const QAudioSink& sink) { return sink.processedUSecs(); }

qint64 DrainMicroseconds(const QAudioSink&) { return 0; }

}  // namespace brasslark

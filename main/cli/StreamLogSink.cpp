/*
 * Sends log lines straight to out or, when quiet, through notices_, whose selection ErrLines
 * writes to err. Messages go to err in both modes.
 */
#include "main/cli/StreamLogSink.h"

namespace brasslark {

namespace {

void WriteLine(std::ostream& stream, const std::string& line) {
  stream.write(line.data(), static_cast<std::streamsize>(line.size()));
  stream.put('\n');
}

}  // namespace

void StreamLogSink::Write(LineKind kind, const std::string& line) {
  if (quiet_) {
    notices_.Write(kind, line);
    return;
  }
  WriteLine(out_, line);
}

void StreamLogSink::ErrLines::Write(LineKind, const std::string& line) { WriteLine(err_, line); }

void StreamLogSink::ShowMessage(const std::string& text) {
  out_.flush();
  WriteLine(err_, text);
}

}  // namespace brasslark

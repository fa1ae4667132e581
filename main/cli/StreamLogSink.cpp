/*
 * Sends log lines to out, or when quiet just the warnings and problems to err. A quiet sink holds
 * back the latest FileStart line until a problem needs it.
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
  if (!quiet_) {
    WriteLine(out_, line);
    return;
  }
  switch (kind) {
    case LineKind::Plain:
      return;
    case LineKind::FileStart:
      fileLine_ = line;
      return;
    case LineKind::Warning:
    case LineKind::Problem:
      if (!fileLine_.empty()) WriteLine(err_, fileLine_);
      // Cleared so that a second problem in the same file does not repeat its name.
      fileLine_.clear();
      WriteLine(err_, line);
      return;
  }
}

void StreamLogSink::ShowMessage(const std::string& text) {
  out_.flush();
  WriteLine(err_, text);
}

}  // namespace brasslark

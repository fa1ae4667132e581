#pragma once

#include <exception>
#include <ostream>
#include <string>

#include "main/cli/ExitCodes.h"
#include "main/core/LogSink.h"

namespace brasslark {

// The command line's log: lines go to out as they come, so a long batch shows
// its progress and never piles up in memory; message-box texts go to err and
// the run goes on. Flushing out before a message keeps the two in order when
// both streams end up in the same place. A quiet sink writes no log on out but
// the warnings and problems on err, each file's first one behind the line that
// names the file.
class StreamLogSink : public LogSink {
 public:
  StreamLogSink(std::ostream& out, std::ostream& err, bool quiet)
      : out_(out), err_(err), quiet_(quiet), errLines_(err), notices_(errLines_) {}

  void Write(LineKind kind, const std::string& line) override;
  void ShowMessage(const std::string& text) override;

 private:
  std::ostream& out_;
  std::ostream& err_;
  bool quiet_;
  // Quiet: every line it is given on err, one a line.
  class ErrLines : public LogSink {
   public:
    explicit ErrLines(std::ostream& err) : err_(err) {}
    void Write(LineKind kind, const std::string& line) override;
    void ShowMessage(const std::string& text) override { Write(LineKind::Plain, text); }

   private:
    std::ostream& err_;
  };
  ErrLines errLines_;
  NoticesOnlyLogSink notices_;  // quiet: the warnings and problems, onto errLines_
};

// Runs a command's work with its log lines on out, and turns an error that
// ends it into its text on err and ExitFailed.
template <typename Work>
int RunWithStreamLog(std::ostream& out, std::ostream& err, bool quiet, Work&& work) {
  StreamLogSink sink(out, err, quiet);
  try {
    work(sink);
    return ExitDone;
  } catch (const std::exception& error) {
    out.flush();
    err << error.what() << '\n';
    return ExitFailed;
  }
}

}  // namespace brasslark

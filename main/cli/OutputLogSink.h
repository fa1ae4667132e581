#pragma once

#include <exception>
#include <ostream>
#include <string>

#include "main/core/LogSink.h"

namespace brasslark {

// Log lines to out (none when quiet), messages to err, for the prepare and
// preview commands.
class OutputLogSink : public LogSink {
 public:
  OutputLogSink(std::ostream& out, std::ostream& err, bool quiet)
      : out_(out), err_(err), quiet_(quiet) {}

  void Log(const std::string& line) override {
    if (!quiet_) out_ << line << '\n';
  }
  void ShowMessage(const std::string& text) override {
    out_.flush();
    err_ << text << '\n';
  }

 private:
  std::ostream& out_;
  std::ostream& err_;
  bool quiet_;
};

// Runs a command's work with its log lines on out, and turns an error that
// ends it into its text on err and exit status 1.
template <typename Work>
int RunWithOutputLog(std::ostream& out, std::ostream& err, bool quiet, Work&& work) {
  OutputLogSink sink(out, err, quiet);
  try {
    work(sink);
    return 0;
  } catch (const std::exception& error) {
    out.flush();
    err << error.what() << '\n';
    return 1;
  }
}

}  // namespace brasslark

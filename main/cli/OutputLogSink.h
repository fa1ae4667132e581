#pragma once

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

}  // namespace brasslark

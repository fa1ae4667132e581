#pragma once

#include <string>
#include <vector>

namespace brasslark {

// Where the core reports: the window's log pane, the command line's stdout,
// or a vector in tests. Log lines are the user-visible progress report;
// messages are what the window shows in a modal message box (the command
// line prints them to stderr) before the work goes on.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Log(const std::string& line) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
};

// Collects everything, for tests and for callers that report later.
class CollectingLogSink : public LogSink {
 public:
  void Log(const std::string& line) override { lines.push_back(line); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }

  std::vector<std::string> lines;
  std::vector<std::string> messages;
};

}  // namespace brasslark

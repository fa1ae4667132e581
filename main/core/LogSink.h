#pragma once

#include <string>
#include <utility>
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

// Collects everything, for tests and for callers that report later: the log
// lines and the messages apart, and both in the order they came.
class CollectingLogSink : public LogSink {
 public:
  void Log(const std::string& line) override {
    lines.push_back(line);
    inOrder_.push_back({false, line});
  }
  void ShowMessage(const std::string& text) override {
    messages.push_back(text);
    inOrder_.push_back({true, text});
  }

  // Passes everything collected on to sink, in the order it came.
  void ReplayTo(LogSink& sink) const {
    for (const auto& [isMessage, text] : inOrder_) {
      if (isMessage) {
        sink.ShowMessage(text);
      } else {
        sink.Log(text);
      }
    }
  }

  // Lines and messages in the order they came, each message behind prefix.
  std::vector<std::string> Transcript(const std::string& messagePrefix) const {
    std::vector<std::string> transcript;
    for (const auto& [isMessage, text] : inOrder_) transcript.push_back(isMessage ? messagePrefix + text : text);
    return transcript;
  }

  std::vector<std::string> lines;
  std::vector<std::string> messages;

 private:
  std::vector<std::pair<bool, std::string>> inOrder_;
};

}  // namespace brasslark

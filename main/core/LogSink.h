#pragma once

#include <string>
#include <utility>
#include <vector>

namespace brasslark {

// What a log line tells, so that a front end can choose among the lines
// without reading their words: a quiet command line shows only warnings and
// problems, each behind the line that names its file.
enum class LineKind {
  Plain,      // a step done
  FileStart,  // names the input the lines after it are about ("Opened file ...")
  Warning,    // "Warning: " and what the user should know
  Problem,    // the file is not converted, or will not play as it should
};

// Where the core reports: the window's log pane, the command line's stdout,
// or a vector in tests. Log lines are the user-visible progress report;
// messages are what the window shows in a modal message box (the command
// line prints them to stderr) before the work goes on.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LineKind kind, const std::string& line) = 0;
  virtual void ShowMessage(const std::string& text) = 0;

  void Log(const std::string& line) { Write(LineKind::Plain, line); }
  // The line "Warning: " followed by text.
  void Warn(const std::string& text) { Write(LineKind::Warning, WarningPrefix + text); }
  void Problem(const std::string& line) { Write(LineKind::Problem, line); }
  void FileStart(const std::string& line) { Write(LineKind::FileStart, line); }

  static constexpr const char* WarningPrefix = "Warning: ";
};

// Shows nothing: for work whose report no one reads, as in benchmarks.
class DiscardingLogSink : public LogSink {
 public:
  void Write(LineKind, const std::string&) override {}
  void ShowMessage(const std::string&) override {}
};

// Passes on only what the user should know without the steps: the warnings
// and problems, the first of each file's behind the line that names the file
// ("Opened file ..."), which is held until then. Messages pass as they come.
// The quiet command line shows its log this way, and Play its conversion's.
class NoticesOnlyLogSink : public LogSink {
 public:
  explicit NoticesOnlyLogSink(LogSink& to) : to_(to) {}

  void Write(LineKind kind, const std::string& line) override {
    switch (kind) {
      case LineKind::Plain:
        return;
      case LineKind::FileStart:
        fileLine_ = line;
        return;
      case LineKind::Warning:
      case LineKind::Problem:
        if (!fileLine_.empty()) to_.FileStart(std::exchange(fileLine_, {}));
        to_.Write(kind, line);
        return;
    }
  }
  void ShowMessage(const std::string& text) override { to_.ShowMessage(text); }

 private:
  LogSink& to_;
  std::string fileLine_;  // the file the next notice is about, until it comes
};

// Collects everything, for tests and for callers that report later: the log
// lines and the messages apart, and both in the order they came.
class CollectingLogSink : public LogSink {
 public:
  void Write(LineKind kind, const std::string& line) override {
    lines.push_back(line);
    inOrder_.push_back({Entry::Line, kind, line});
  }
  void ShowMessage(const std::string& text) override {
    messages.push_back(text);
    inOrder_.push_back({Entry::Message, LineKind::Plain, text});
  }

  // Passes everything collected on to sink, in the order it came.
  void ReplayTo(LogSink& sink) const {
    for (const Collected& entry : inOrder_) {
      if (entry.What == Entry::Message) {
        sink.ShowMessage(entry.Text);
      } else {
        sink.Write(entry.Kind, entry.Text);
      }
    }
  }

  // Lines and messages in the order they came, each message behind prefix.
  std::vector<std::string> Transcript(const std::string& messagePrefix) const {
    std::vector<std::string> transcript;
    for (const Collected& entry : inOrder_) {
      transcript.push_back(entry.What == Entry::Message ? messagePrefix + entry.Text : entry.Text);
    }
    return transcript;
  }

  // The lines of one kind, in the order they came.
  std::vector<std::string> LinesOf(LineKind kind) const {
    std::vector<std::string> found;
    for (const Collected& entry : inOrder_) {
      if (entry.What == Entry::Line && entry.Kind == kind) found.push_back(entry.Text);
    }
    return found;
  }

  std::vector<std::string> lines;
  std::vector<std::string> messages;

 private:
  enum class Entry { Line, Message };
  struct Collected {
    Entry What;
    LineKind Kind;
    std::string Text;
  };
  std::vector<Collected> inOrder_;
};

}  // namespace brasslark

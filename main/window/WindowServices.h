#pragma once

#include <QString>
#include <functional>

#include "main/core/LogSink.h"

namespace brasslark {

// What a controller of the main window needs of it: the log pane (lines,
// and message boxes), the standard error box, and the guard that every
// handler runs in (an error it raises goes to the error box, and the log
// lines of one handler go into the pane in one go).
struct WindowServices {
  LogSink& Log;
  std::function<void(const QString& text)> ShowError;
  std::function<void(const std::function<void()>& handler)> Guarded;
};

}  // namespace brasslark

#pragma once

// The real window for a program that drives it without a user (the batch
// benchmark, the child process of the interrupt test): its settings kept in
// a file the program names, never the user's store, and every box that would
// open printed on stderr instead.

#include <QSettings>
#include <QString>
#include <cstdio>
#include <memory>

#include "main/window/TFormMain.h"

namespace windowdriver {

class PrintingBoxes : public brasslark::MessageBoxes {
 public:
  void Message(QWidget*, const QString& text) override { Print(text); }
  void Error(QWidget*, const QString& text) override { Print(text); }
  bool shown = false;

 private:
  void Print(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    shown = true;
  }
};

// The window, created and shown. Play plays through the sound output given,
// or the system's default one when none is.
class DrivenWindow {
 public:
  explicit DrivenWindow(const QString& settingsPath, std::shared_ptr<brasslark::SoundOutput> sound = nullptr)
      : form(SetupFor(settingsPath, boxes, std::move(sound))) {
    form.show();
  }

  const std::shared_ptr<PrintingBoxes> boxes = std::make_shared<PrintingBoxes>();
  brasslark::TFormMain form;

 private:
  static brasslark::FormMainSetup SetupFor(const QString& settingsPath, std::shared_ptr<PrintingBoxes> boxes,
                                           std::shared_ptr<brasslark::SoundOutput> sound) {
    brasslark::FormMainSetup setup;
    setup.openSettings = [settingsPath] { return std::make_unique<QSettings>(settingsPath, QSettings::IniFormat); };
    setup.messageBoxes = std::move(boxes);
    setup.sound = std::move(sound);
    return setup;
  }
};

}  // namespace windowdriver

#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "main/converter/ConvertOptions.h"
#include "main/core/StorageWidth.h"

class QSettings;

namespace brasslark {

class TFormMain;

// Settings: the options of the window that are kept from one run to the
// next (read once when it is created, written once when it is destroyed),
// and the options a Convert press or Play takes from its controls. A new
// option is a row in the stored controls (SettingsController.cpp) and a
// line in CurrentOptions.
class SettingsController {
 public:
  SettingsController(TFormMain& form, std::function<std::unique_ptr<QSettings>()> openSettings);

  // Each value is read on its own; what could not be read is named by the
  // box TakeProblem gives.
  void Load();
  // Throws when the store cannot be written; a store that could not be read
  // at all is never written, so that nothing it holds is lost.
  void Save();
  // The text of the box about values that could not be read, once; empty
  // when all were read, and after the first call.
  QString TakeProblem();

  // What a Convert press or Play converts (the input box's text), and how.
  std::string CurrentInputText() const;
  ConvertOptions CurrentOptions();

 private:
  TFormMain& form_;
  std::function<std::unique_ptr<QSettings>()> openSettings_;
  bool storeUnreadable_ = false;
  QString problem_;
  // The width of the last checked width button.
  StorageWidth bitsPerSample_ = StorageWidth::Bits8;
};

}  // namespace brasslark

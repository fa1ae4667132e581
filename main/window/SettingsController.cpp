// The persisted options of the main window: the input and destination texts,
// the checked state of the five option radio buttons and the machine's item,
// written when the window is destroyed and read back when the next one is
// created.
//
// Each value is read on its own: one that cannot be read leaves only its own
// control in the designed state, so that a single bad value never costs the
// user the others. Each group of radio buttons then has exactly one button
// checked: the one its stored flags pick, or its designed one when they pick
// none or several. One box, shown once the window is on screen, names the
// controls whose values could not be read and says what they show instead;
// closing the window writes every value as its control then stands, so the
// box does not come back. A store that cannot be read at all is never
// written, so that nothing it holds is lost.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "main/window/TFormMain.h"

namespace brasslark {

namespace {

// One stored value as read: its value, or whether it was there but could not
// be read. A missing value has neither.
template <typename Value>
struct StoredValue {
  std::optional<Value> value;
  bool unreadable = false;
};

StoredValue<QString> ReadText(const QSettings& settings, const QString& name) {
  if (!settings.contains(name)) return {};
  const QVariant value = settings.value(name);
  if (value.typeId() != QMetaType::QString) return {std::nullopt, true};
  return {value.toString()};
}

// Flags and item numbers are 32-bit numbers; text stores (as on Linux) hold
// them as decimal digits.
StoredValue<long long> ReadNumber(const QSettings& settings, const QString& name) {
  if (!settings.contains(name)) return {};
  const QVariant value = settings.value(name);
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
      return {value.toLongLong()};
    case QMetaType::QString: {
      bool isNumber = false;
      const long long number = value.toString().toLongLong(&isNumber, 10);
      if (isNumber && number >= INT32_MIN && number <= UINT32_MAX) return {number};
      break;
    }
    default:
      break;
  }
  return {std::nullopt, true};
}

// Any number but 0 reads as checked.
StoredValue<bool> ReadFlag(const QSettings& settings, const QString& name) {
  const StoredValue<long long> number = ReadNumber(settings, name);
  if (!number.value) return {std::nullopt, number.unreadable};
  return {*number.value != 0};
}

// A drop-down list's chosen item is named after the list and the property
// that holds it, as a flag is named after its button.
QString ItemIndexName(const QComboBox* list) { return list->objectName() + ".ItemIndex"; }

// An item number of a drop-down list: one of its items, or unreadable.
StoredValue<int> ReadItemIndex(const QSettings& settings, const QString& name, const QComboBox* list) {
  const StoredValue<long long> number = ReadNumber(settings, name);
  if (!number.value) return {std::nullopt, number.unreadable};
  if (*number.value < 0 || *number.value >= list->count()) return {std::nullopt, true};
  return {static_cast<int>(*number.value)};
}

// A flag is named after its control and the property it holds.
QString FlagName(const QRadioButton* option) { return option->objectName() + ".Checked"; }

// A stored text and the label that names its edit box to the user.
struct StoredText {
  QString name;
  QLineEdit* edit;
  QLabel* label;
};

// Radio buttons of which exactly one is checked, and the one designed to be.
struct OptionGroup {
  std::vector<QRadioButton*> options;
  QRadioButton* designed;
};

// A caption as the user reads it, without the "&" that marks its accelerator
// ("&&" stands for "&" itself).
QString PlainCaption(const QString& caption) {
  QString plain;
  for (qsizetype k = 0; k < caption.size(); ++k) {
    if (caption[k] == '&' && k + 1 < caption.size()) ++k;
    plain += caption[k];
  }
  return plain;
}

QString Quoted(const QString& text) { return '"' + text + '"'; }

// The name a label gives the control beside it: its caption as the user
// reads it, without the closing ":".
QString LabelName(const QLabel* label) {
  QString caption = PlainCaption(label->text());
  if (caption.endsWith(':')) caption.chop(1);
  return caption;
}

// What an edit box shows in place of its stored text: its designed, empty
// text. It is named by its label.
QString TextInPlace(const StoredText& text) { return Quoted(LabelName(text.label)) + " is empty."; }

// What a drop-down list shows in place of its stored item: its designed,
// first item. It is named by its label, as an edit box is.
QString ItemInPlace(const QComboBox* list, const QLabel* label) {
  return Quoted(LabelName(label)) + " shows " + Quoted(list->currentText()) + ".";
}

// What a radio button shows in place of its stored flag: checked, or not and
// which button of its group is.
QString FlagInPlace(const QRadioButton* option, const OptionGroup& group) {
  const QString caption = Quoted(PlainCaption(option->text()));
  if (option->isChecked()) return caption + " is selected.";
  for (const QRadioButton* other : group.options) {
    if (other->isChecked()) return caption + " is not selected; " + Quoted(PlainCaption(other->text())) + " is.";
  }
  return caption + " is not selected.";
}

}  // namespace

void TFormMain::SaveLoadSettings(SettingsDirection direction) {
  const std::unique_ptr<QSettings> settings = setup_.openSettings();
  const StoredText texts[] = {{"InputFiles", EditInputFiles, LabelInputFiles}, {"DestFolder", EditDestFolder, lblDest}};
  const OptionGroup groups[] = {{{optSaveExec, optSaveData, optSaveSource}, optSaveExec}, {{optKeep, optSet}, optSet}};
  const QString machineName = ItemIndexName(cboMachine);

  if (direction == SettingsDirection::Save) {
    if (storeUnreadable_) return;
    for (const StoredText& text : texts) settings->setValue(text.name, text.edit->text());
    for (const OptionGroup& group : groups) {
      for (const QRadioButton* option : group.options) {
        settings->setValue(FlagName(option), qint32{option->isChecked() ? 1 : 0});
      }
    }
    settings->setValue(machineName, qint32{cboMachine->currentIndex()});
    settings->sync();
    if (settings->status() != QSettings::NoError) {
      throw std::runtime_error(
          QStringLiteral("The settings could not be saved in %1.").arg(settings->fileName()).toStdString());
    }
    return;
  }

  // What the controls of values that could not be read show instead.
  QStringList inPlace;
  if (settings->status() != QSettings::NoError) {
    // Nothing of the store can be trusted: every control keeps its designed
    // state.
    storeUnreadable_ = true;
    for (const StoredText& text : texts) inPlace.append(TextInPlace(text));
    for (const OptionGroup& group : groups) {
      for (const QRadioButton* option : group.options) inPlace.append(FlagInPlace(option, group));
    }
    inPlace.append(ItemInPlace(cboMachine, lblMachine));
    settingsProblem_ = QStringLiteral("The settings saved by the last run could not be read from %1; in their "
                                      "place:\n%2\nThat store is left as it is when the window closes.")
                           .arg(settings->fileName(), inPlace.join('\n'));
    return;
  }
  // A missing value leaves its control in the designed state.
  for (const StoredText& text : texts) {
    const StoredValue<QString> stored = ReadText(*settings, text.name);
    if (stored.value) text.edit->setText(*stored.value);
    if (stored.unreadable) inPlace.append(TextInPlace(text));
  }
  for (const OptionGroup& group : groups) {
    std::vector<QRadioButton*> picked;
    std::vector<const QRadioButton*> unreadable;
    for (QRadioButton* option : group.options) {
      const StoredValue<bool> stored = ReadFlag(*settings, FlagName(option));
      if (stored.value.value_or(false)) picked.push_back(option);
      if (stored.unreadable) unreadable.push_back(option);
    }
    // Checking a button clears the others of its group.
    (picked.size() == 1 ? picked.front() : group.designed)->setChecked(true);
    for (const QRadioButton* option : unreadable) inPlace.append(FlagInPlace(option, group));
  }
  const StoredValue<int> machine = ReadItemIndex(*settings, machineName, cboMachine);
  if (machine.value) cboMachine->setCurrentIndex(*machine.value);
  if (machine.unreadable) inPlace.append(ItemInPlace(cboMachine, lblMachine));
  if (inPlace.isEmpty()) return;
  settingsProblem_ = "Some settings saved by the last run could not be read; in their place:\n" +
                     inPlace.join('\n') + "\nThey are saved as they stand when the window closes.";
}

void TFormMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (settingsProblem_.isEmpty()) return;
  // The box about the settings opens over the window, once it is on screen.
  QTimer::singleShot(0, this, [this] {
    const QString text = std::exchange(settingsProblem_, QString());
    if (!text.isEmpty()) ShowError(text, this);
  });
}

}  // namespace brasslark

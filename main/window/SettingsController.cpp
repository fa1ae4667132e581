// The persisted options of the main window (the input and destination
// texts, the checked state of the five option radio buttons, the chosen item
// of each stored drop-down list), written when the window is destroyed and
// read back when the next one is created; and the options a press takes
// from the controls.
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

#include "main/window/SettingsController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "main/converter/AsmSyntax.h"
#include "main/window/SpinControl.h"
#include "main/window/TFormMain.h"
#include "main/window/WindowTexts.h"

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
QString FlagName(const QAbstractButton* option) { return option->objectName() + ".Checked"; }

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

// A stored drop-down list and the label that names it to the user (none
// for a list without one, which is named by its accessible name); its
// designed item is the first.
struct StoredList {
  QComboBox* list;
  QLabel* label;
};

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
QString ItemInPlace(const StoredList& list) {
  const QString name = list.label ? LabelName(list.label) : list.list->accessibleName();
  return Quoted(name) + " shows " + Quoted(list.list->currentText()) + ".";
}

// What a check box shows in place of a stored state that could not be read:
// its designed state, unchecked.
QString CheckInPlace(const QCheckBox* check) { return Quoted(PlainCaption(check->text())) + " is not ticked."; }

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

SettingsController::SettingsController(TFormMain& form, std::function<std::unique_ptr<QSettings>()> openSettings)
    : form_(form), openSettings_(std::move(openSettings)) {}

namespace {

// What is stored, in the order it is written and read. A new stored control
// is one row here.
struct StoredControls {
  std::vector<StoredText> texts;
  std::vector<OptionGroup> groups;
  std::vector<StoredList> lists;
  std::vector<QCheckBox*> checks;  // designed unchecked
};

StoredControls StoredControlsOf(TFormMain& form) {
  return {{{"InputFiles", form.EditInputFiles, form.LabelInputFiles}, {"DestFolder", form.EditDestFolder, form.lblDest}},
          {{{form.optSaveExec, form.optSaveData, form.optSaveSource}, form.optSaveExec},
           {{form.optKeep, form.optSet}, form.optSet}},
          {{form.cboMachine, form.lblMachine}, {form.cboAsmSyntax, nullptr}},
          {form.chkDelta}};
}

}  // namespace

void SettingsController::Save() {
  if (storeUnreadable_) return;
  const std::unique_ptr<QSettings> settings = openSettings_();
  const StoredControls stored = StoredControlsOf(form_);
  for (const StoredText& text : stored.texts) settings->setValue(text.name, text.edit->text());
  for (const OptionGroup& group : stored.groups) {
    for (const QRadioButton* option : group.options) {
      settings->setValue(FlagName(option), qint32{option->isChecked() ? 1 : 0});
    }
  }
  for (const StoredList& list : stored.lists) settings->setValue(ItemIndexName(list.list), qint32{list.list->currentIndex()});
  for (const QCheckBox* check : stored.checks) settings->setValue(FlagName(check), qint32{check->isChecked() ? 1 : 0});
  settings->sync();
  if (settings->status() != QSettings::NoError) {
    throw std::runtime_error(
        QStringLiteral("The settings could not be saved in %1.").arg(settings->fileName()).toStdString());
  }
}

void SettingsController::Load() {
  const std::unique_ptr<QSettings> settings = openSettings_();
  const StoredControls stored = StoredControlsOf(form_);
  // What the controls of values that could not be read show instead.
  QStringList inPlace;
  if (settings->status() != QSettings::NoError) {
    // Nothing of the store can be trusted: every control keeps its designed
    // state.
    storeUnreadable_ = true;
    for (const StoredText& text : stored.texts) inPlace.append(TextInPlace(text));
    for (const OptionGroup& group : stored.groups) {
      for (const QRadioButton* option : group.options) inPlace.append(FlagInPlace(option, group));
    }
    for (const StoredList& list : stored.lists) inPlace.append(ItemInPlace(list));
    for (const QCheckBox* check : stored.checks) inPlace.append(CheckInPlace(check));
    problem_ = QStringLiteral("The settings saved by the last run could not be read from %1; in their "
                              "place:\n%2\nThat store is left as it is when the window closes.")
                   .arg(settings->fileName(), inPlace.join('\n'));
    return;
  }
  // A missing value leaves its control in the designed state.
  for (const StoredText& text : stored.texts) {
    const StoredValue<QString> value = ReadText(*settings, text.name);
    if (value.value) text.edit->setText(*value.value);
    if (value.unreadable) inPlace.append(TextInPlace(text));
  }
  for (const OptionGroup& group : stored.groups) {
    std::vector<QRadioButton*> picked;
    std::vector<const QRadioButton*> unreadable;
    for (QRadioButton* option : group.options) {
      const StoredValue<bool> value = ReadFlag(*settings, FlagName(option));
      if (value.value.value_or(false)) picked.push_back(option);
      if (value.unreadable) unreadable.push_back(option);
    }
    // Checking a button clears the others of its group.
    (picked.size() == 1 ? picked.front() : group.designed)->setChecked(true);
    for (const QRadioButton* option : unreadable) inPlace.append(FlagInPlace(option, group));
  }
  for (const StoredList& list : stored.lists) {
    const StoredValue<int> item = ReadItemIndex(*settings, ItemIndexName(list.list), list.list);
    if (item.value) list.list->setCurrentIndex(*item.value);
    if (item.unreadable) inPlace.append(ItemInPlace(list));
  }
  for (QCheckBox* check : stored.checks) {
    const StoredValue<bool> value = ReadFlag(*settings, FlagName(check));
    if (value.value) check->setChecked(*value.value);
    if (value.unreadable) inPlace.append(CheckInPlace(check));
  }
  if (inPlace.isEmpty()) return;
  problem_ = "Some settings saved by the last run could not be read; in their place:\n" + inPlace.join('\n') +
             "\nThey are saved as they stand when the window closes.";
}

QString SettingsController::TakeProblem() { return std::exchange(problem_, QString()); }

std::string SettingsController::CurrentInputText() const { return ToBytes(form_.EditInputFiles->text()); }

ConvertOptions SettingsController::CurrentOptions() {
  ConvertOptions options;
  options.DestText = ToBytes(form_.EditDestFolder->text());
  options.Kind = form_.optSaveExec->isChecked()     ? OutputKind::Program
                 : form_.optSaveSource->isChecked() ? OutputKind::Source
                                                    : OutputKind::Data;
  options.OneFile = form_.chk1File->isChecked();
  options.Machine = form_.cboMachine->currentIndex() == 1 ? TargetMachine::C16 : TargetMachine::Plus4;
  const int syntax = form_.cboAsmSyntax->currentIndex();
  if (syntax >= 0 && syntax < static_cast<int>(AllAsmSyntaxes.size())) options.Syntax = AllAsmSyntaxes[syntax];
  // The delta player goes only with a program, as the window's rules show.
  options.Player = options.Kind == OutputKind::Program && form_.chkDelta->isChecked() ? PlayerKind::Delta
                                                                                     : PlayerKind::Packed;
  // The width buttons are tested from the narrowest; with none checked the
  // width of the previous conversion stays.
  const std::pair<QRadioButton*, StorageWidth> widths[] = {{form_.optBits1, StorageWidth::Bits1},
                                                            {form_.optBits2, StorageWidth::Bits2},
                                                            {form_.optBits4, StorageWidth::Bits4},
                                                            {form_.optBits8, StorageWidth::Bits8}};
  for (const auto& [button, width] : widths) {
    if (button->isChecked()) {
      bitsPerSample_ = width;
      break;
    }
  }
  options.BitsPerSample = bitsPerSample_;
  options.Speed = form_.optKeep->isChecked() ? SpeedSource::SampleRate : SpeedSource::SpeedText;
  options.SpeedText = ToBytes(form_.EditReplaySpeed->text());
  options.FlashColor = form_.UpDownColor->Position();
  return options;
}

}  // namespace brasslark

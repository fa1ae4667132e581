// The persisted options of the main window: the input and destination texts,
// the checked state of the five option radio buttons and the machine's item,
// written when the window is destroyed and read back when the next one is
// created.
//
// Each value is read on its own. One that cannot be read leaves only its own
// control in the designed state, is named in one error box, and is not
// written back at the end unless that control was changed meanwhile, so that
// a single bad value never costs the user the others.

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "main/window/TFormMain.h"

namespace brasslark {

namespace {

// One stored value as read: its value, or why it has none. A missing value
// has neither.
template <typename Value>
struct StoredValue {
  std::optional<Value> value;
  QString problem;
};

StoredValue<QString> ReadText(const QSettings& settings, const QString& name) {
  if (!settings.contains(name)) return {};
  const QVariant value = settings.value(name);
  if (value.typeId() != QMetaType::QString) return {std::nullopt, QStringLiteral("is not a text")};
  return {value.toString(), {}};
}

// Flags and item numbers are 32-bit numbers; text stores (as on Linux) hold
// them as decimal digits.
StoredValue<long long> ReadNumber(const QSettings& settings, const QString& name) {
  if (!settings.contains(name)) return {};
  const QVariant value = settings.value(name);
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
      return {value.toLongLong(), {}};
    case QMetaType::QString: {
      bool isNumber = false;
      const long long number = value.toString().toLongLong(&isNumber, 10);
      if (isNumber && number >= INT32_MIN && number <= UINT32_MAX) return {number, {}};
      break;
    }
    default:
      break;
  }
  return {std::nullopt, QStringLiteral("is not a 32-bit number")};
}

// Any number but 0 reads as checked.
StoredValue<bool> ReadFlag(const QSettings& settings, const QString& name) {
  const StoredValue<long long> number = ReadNumber(settings, name);
  if (!number.value) return {std::nullopt, number.problem};
  return {*number.value != 0, {}};
}

// A drop-down list's chosen item is named after the list and the property
// that holds it, as a flag is named after its button.
QString ItemIndexName(const QComboBox& list) { return list.objectName() + ".ItemIndex"; }

// An item number of a drop-down list: one of its items.
StoredValue<int> ReadItemIndex(const QSettings& settings, const QString& name, const QComboBox& list) {
  const StoredValue<long long> number = ReadNumber(settings, name);
  if (!number.value) return {std::nullopt, number.problem};
  if (*number.value < 0 || *number.value >= list.count()) {
    return {std::nullopt, QStringLiteral("is not the number of an item (0 to %1)").arg(list.count() - 1)};
  }
  return {static_cast<int>(*number.value), {}};
}

// Sets a radio button the way a program sets it: checking it clears the
// others of its panel, unchecking it touches only this one.
void SetChecked(QRadioButton* button, bool checked) {
  if (button->isChecked() == checked) return;
  if (checked) {
    button->setChecked(true);
    return;
  }
  // A group that clears itself would refuse to leave no button checked.
  button->setAutoExclusive(false);
  button->setChecked(false);
  button->setAutoExclusive(true);
}

QString UnreadableSettingsText(const QSettings& settings, const QStringList& problems) {
  return QStringLiteral("Some stored settings could not be read (settings in %1); their controls keep their "
                        "designed state:\n%2")
      .arg(settings.fileName(), problems.join('\n'));
}

}  // namespace

QVariant TFormMain::SettingState(const QString& name) const {
  if (name == "InputFiles") return EditInputFiles->text();
  if (name == "DestFolder") return EditDestFolder->text();
  for (QRadioButton* option : {optSaveExec, optSaveData, optSaveSource, optKeep, optSet}) {
    if (name == option->objectName() + ".Checked") return option->isChecked();
  }
  if (name == ItemIndexName(*cboMachine)) return cboMachine->currentIndex();
  return {};
}

void TFormMain::SaveLoadSettings(SettingsDirection direction) {
  const std::unique_ptr<QSettings> settings = setup_.openSettings();
  const std::pair<QString, QLineEdit*> texts[] = {{"InputFiles", EditInputFiles}, {"DestFolder", EditDestFolder}};
  // A flag is named after its control and the property it holds.
  std::vector<std::pair<QString, QRadioButton*>> flags;
  for (QRadioButton* option : {optSaveExec, optSaveData, optSaveSource, optKeep, optSet}) {
    flags.emplace_back(option->objectName() + ".Checked", option);
  }
  const QString machineName = ItemIndexName(*cboMachine);

  if (direction == SettingsDirection::Save) {
    // A value that could not be read stays as it is stored, unless its
    // control no longer shows the state it was left in.
    auto keep = [this](const QString& name) {
      return unreadableSettings_.contains(name) && SettingState(name) == unreadableStates_.value(name);
    };
    bool wrote = false;
    for (const auto& [name, edit] : texts) {
      if (keep(name)) continue;
      settings->setValue(name, edit->text());
      wrote = true;
    }
    for (const auto& [name, option] : flags) {
      if (keep(name)) continue;
      settings->setValue(name, qint32{option->isChecked() ? 1 : 0});
      wrote = true;
    }
    if (!keep(machineName)) {
      settings->setValue(machineName, qint32{cboMachine->currentIndex()});
      wrote = true;
    }
    if (!wrote) return;
    settings->sync();
    if (settings->status() != QSettings::NoError) {
      throw std::runtime_error(
          QStringLiteral("The settings could not be saved in %1.").arg(settings->fileName()).toStdString());
    }
    return;
  }

  QStringList problems;
  auto unreadable = [&](const QString& name, const QString& problem) {
    problems.append('"' + name + "\" " + problem + '.');
    unreadableSettings_.append(name);
  };
  if (settings->status() != QSettings::NoError) {
    // Nothing of the store can be trusted: every control keeps its designed
    // state and nothing is written back unless the user changes it.
    for (const auto& [name, edit] : texts) unreadable(name, QStringLiteral("could not be read"));
    for (const auto& [name, option] : flags) unreadable(name, QStringLiteral("could not be read"));
    unreadable(machineName, QStringLiteral("could not be read"));
  } else {
    // A missing value leaves its control in the designed state.
    for (const auto& [name, edit] : texts) {
      const StoredValue<QString> text = ReadText(*settings, name);
      if (text.value) edit->setText(*text.value);
      if (!text.problem.isEmpty()) unreadable(name, text.problem);
    }
    for (const auto& [name, option] : flags) {
      const StoredValue<bool> flag = ReadFlag(*settings, name);
      if (flag.value) SetChecked(option, *flag.value);
      if (!flag.problem.isEmpty()) unreadable(name, flag.problem);
    }
    const StoredValue<int> machine = ReadItemIndex(*settings, machineName, *cboMachine);
    if (machine.value) cboMachine->setCurrentIndex(*machine.value);
    if (!machine.problem.isEmpty()) unreadable(machineName, machine.problem);
  }
  for (const QString& name : unreadableSettings_) unreadableStates_.insert(name, SettingState(name));
  if (!problems.isEmpty()) ShowError(UnreadableSettingsText(*settings, problems), this);
}

}  // namespace brasslark

// The persisted options of the main window: the input and destination texts
// and the checked state of the five option radio buttons, written when the
// window is destroyed and read back when the next one is created.

#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <stdexcept>
#include <utility>
#include <vector>

#include "main/window/TFormMain.h"

namespace brasslark {

namespace {

// A stored value that this program would never have written.
std::runtime_error WrongType(const QSettings& settings, const QString& name, const char* expected) {
  return std::runtime_error(
      QStringLiteral("The stored setting \"%1\" is not %2 (settings in %3).")
          .arg(name, QString::fromLatin1(expected), settings.fileName())
          .toStdString());
}

// A missing text reads as empty.
QString ReadText(const QSettings& settings, const QString& name) {
  if (!settings.contains(name)) return {};
  const QVariant value = settings.value(name);
  if (value.typeId() != QMetaType::QString) throw WrongType(settings, name, "a text");
  return value.toString();
}

// A missing flag reads as unchecked, any number but 0 as checked. Flags are
// 32-bit numbers; text stores (as on Linux) hold them as decimal digits.
bool ReadFlag(const QSettings& settings, const QString& name) {
  if (!settings.contains(name)) return false;
  const QVariant value = settings.value(name);
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
      return value.toLongLong() != 0;
    case QMetaType::QString: {
      bool isNumber = false;
      const long long number = value.toString().toLongLong(&isNumber, 10);
      if (isNumber && number >= INT32_MIN && number <= UINT32_MAX) return number != 0;
      break;
    }
    default:
      break;
  }
  throw WrongType(settings, name, "a 32-bit number");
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

}  // namespace

void TFormMain::SaveLoadSettings(SettingsDirection direction) {
  const std::unique_ptr<QSettings> settings = setup_.openSettings();
  const std::pair<QString, QLineEdit*> texts[] = {{"InputFiles", EditInputFiles}, {"DestFolder", EditDestFolder}};
  // A flag is named after its control and the property it holds.
  std::vector<std::pair<QString, QRadioButton*>> flags;
  for (QRadioButton* option : {optSaveExec, optSaveData, optSaveSource, optKeep, optSet}) {
    flags.emplace_back(option->objectName() + ".Checked", option);
  }

  if (direction == SettingsDirection::Save) {
    for (const auto& [name, edit] : texts) settings->setValue(name, edit->text());
    for (const auto& [name, option] : flags) settings->setValue(name, qint32{option->isChecked() ? 1 : 0});
    settings->sync();
    if (settings->status() != QSettings::NoError) {
      throw std::runtime_error(
          QStringLiteral("The settings could not be saved in %1.").arg(settings->fileName()).toStdString());
    }
    return;
  }

  // Nothing stored yet, or a store that cannot be read: the designed state stays.
  if (settings->status() != QSettings::NoError || settings->allKeys().isEmpty()) return;
  for (const auto& [name, edit] : texts) edit->setText(ReadText(*settings, name));
  for (const auto& [name, option] : flags) SetChecked(option, ReadFlag(*settings, name));
}

}  // namespace brasslark

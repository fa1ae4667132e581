#pragma once

#include <optional>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace brasslark {

// The open-file dialog of the input Browse button. The filter text keeps the
// classic "description|patterns|description|patterns" form, ";" between the
// patterns of one entry; QtNameFilters turns it into what QFileDialog reads.
// "Sound files" are every input the converter takes: recordings (WAVE, FLAC,
// Ogg, MP3, AIFF), Impulse and Scream Tracker samples and raw samples; "All
// files" matches names without an extension too, as raw samples often are.
inline constexpr char kInputFileDialogTitle[] = "Select WAV file to convert";
inline constexpr char kInputFileFilter[] =
    "Sound files|*.wav;*.wave;*.flac;*.ogg;*.oga;*.opus;*.mp3;*.aif;*.aiff;*.aifc;*.its;*.s3i;*.smp;*.raw"
    "|All files|*";

// The folder browser of the destination Browse button.
inline constexpr char kFolderDialogTitle[] = "Select Directory";

// One Qt name filter per entry of a "description|patterns|..." text:
// "description (pattern pattern ...)". Qt takes the patterns from the last
// parenthesised group, so a description that already shows its patterns, such
// as "Samples (*.smp)", is kept whole; with QFileDialog::HideNameFilterDetails
// the dialog lists exactly the descriptions. A trailing description without
// patterns is dropped.
QStringList QtNameFilters(const QString& barSeparatedFilter);

// The folder the folder browser opens at: the destination text when it names
// an existing folder (with or without the final "/"), otherwise none, and the
// browser opens at its default place.
std::optional<QString> FolderToPreselect(const QString& destinationText);

// The destination text for a chosen folder: the path with its final separator
// (AsFolder: "/" appended unless it ends with one; the root "/" stays "/"). The output writer joins
// the destination and the file name without adding a separator of its own.
QString DestinationFromFolder(const QString& chosenFolder);

// Settings of the two dialogs, apart from showing them; tests read them back.
void ConfigureInputFileDialog(QFileDialog& dialog);
void ConfigureFolderDialog(QFileDialog& dialog, const QString& destinationText);

// The two modal pickers of the Browse buttons. Each returns the chosen path,
// or nothing when the user cancels or the choice names no local path.
class PickerDialogs {
 public:
  virtual ~PickerDialogs() = default;
  virtual std::optional<QString> ChooseInputFile(QWidget* parent) = 0;
  // destinationText is the destination box's text when the browser opens.
  virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& destinationText) = 0;
};

// The pickers shown as QFileDialog. The open-file dialog is created on first
// use and kept, so each use starts from the file chosen the time before; the
// folder browser is made fresh for every use and opens at the destination
// folder when that exists. On platforms with native dialogs (Windows, macOS)
// Qt shows the system's own dialogs; elsewhere Qt's dialog.
class FileDialogPickers : public PickerDialogs {
 public:
  FileDialogPickers() = default;
  ~FileDialogPickers() override;
  FileDialogPickers(const FileDialogPickers&) = delete;
  FileDialogPickers& operator=(const FileDialogPickers&) = delete;

  std::optional<QString> ChooseInputFile(QWidget* parent) override;
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& destinationText) override;

 private:
  QPointer<QFileDialog> inputFileDialog_;  // owned; also a child of the first parent
  QString lastInputFile_;
};

// Answers the pickers without showing anything, for tests and scripted runs:
// each call takes the next prepared answer (std::nullopt = cancel; no answer
// left = cancel) and records what the dialog was given.
class AnsweringPickers : public PickerDialogs {
 public:
  std::optional<QString> ChooseInputFile(QWidget* parent) override;
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& destinationText) override;

  std::vector<std::optional<QString>> inputFileAnswers;
  std::vector<std::optional<QString>> folderAnswers;
  std::vector<QString> folderStartTexts;  // destinationText of every folder call

 private:
  size_t nextInputFileAnswer_ = 0;
  size_t nextFolderAnswer_ = 0;
};

}  // namespace brasslark

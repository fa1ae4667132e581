#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QUrl>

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
// (AsFolder: the one the path holds appended unless it ends with one; the
// root "/" stays "/"). The output writer joins the destination and the file
// name without adding a separator of its own.
QString DestinationFromFolder(const QString& chosenFolder);

// Settings of the two dialogs, apart from showing them; tests read them back.
// startFolder empty: the folder browser opens at the system's default place.
void ConfigureInputFileDialog(QFileDialog& dialog);
void ConfigureFolderDialog(QFileDialog& dialog, const QString& startFolder);

// What a file dialog shows when it opens.
struct FileDialogRequest {
  enum class Kind { InputFile, Folder };
  Kind kind = Kind::InputFile;
  QString title;
  // The open-file dialog: the file chosen the time before, selected when it
  // opens; empty the first time.
  QString startFile;
  // The folder browser: the folder it opens at; empty: the system's default
  // place.
  QString startFolder;

  friend bool operator==(const FileDialogRequest&, const FileDialogRequest&) = default;
};

// Shows a file dialog modally and gives what the user confirmed (a URL, which
// need not name a local file), or nothing on cancel. The real one is the
// system's own dialog through Qt (Windows' own on Windows, Qt's where the
// system has none); tests answer in its place, since a system's dialog is no
// Qt widget that a test could answer.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual std::optional<QUrl> Show(QWidget* parent, const FileDialogRequest& request) = 0;
};

// The dialogs as QFileDialog shows them, made for each use from the request.
class SystemFileDialogs : public FileDialogs {
 public:
  std::optional<QUrl> Show(QWidget* parent, const FileDialogRequest& request) override;
};

// The two modal pickers of the Browse buttons. Each returns the chosen path,
// or nothing when the user cancels or the choice names no local path.
class PickerDialogs {
 public:
  virtual ~PickerDialogs() = default;
  virtual std::optional<QString> ChooseInputFile(QWidget* parent) = 0;
  // destinationText is the destination box's text when the browser opens.
  virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& destinationText) = 0;
};

// The pickers of the Browse buttons over the file dialogs: each use of the
// open-file dialog starts from the file chosen the time before; the folder
// browser opens at the destination folder when that exists. A chosen path is
// written with the system's own separators ("C:\Music\" on Windows), as the
// user reads and types paths there.
class FileDialogPickers : public PickerDialogs {
 public:
  explicit FileDialogPickers(std::shared_ptr<FileDialogs> dialogs = std::make_shared<SystemFileDialogs>());

  std::optional<QString> ChooseInputFile(QWidget* parent) override;
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& destinationText) override;

 private:
  std::shared_ptr<FileDialogs> dialogs_;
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

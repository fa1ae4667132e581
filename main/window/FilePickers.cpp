#include "main/window/FilePickers.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include "main/core/PathParts.h"
#include "main/window/WindowTexts.h"

namespace brasslark {

QStringList QtNameFilters(const QString& barSeparatedFilter) {
  const QStringList parts = barSeparatedFilter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    filters.append(parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')'));
  }
  return filters;
}

std::optional<QString> FolderToPreselect(const QString& destinationText) {
  if (destinationText.isEmpty() || !QFileInfo(destinationText).isDir()) return std::nullopt;
  return destinationText;
}

QString DestinationFromFolder(const QString& chosenFolder) {
  return FromBytes(AsFolder(ToBytes(chosenFolder)));
}

void ConfigureInputFileDialog(QFileDialog& dialog) {
  dialog.setWindowTitle(QString::fromLatin1(kInputFileDialogTitle));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // One file, and a typed name that does not exist yet is accepted as well.
  dialog.setFileMode(QFileDialog::AnyFile);
  // The combo box lists the descriptions exactly; the patterns still filter.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  const QStringList filters = QtNameFilters(QString::fromLatin1(kInputFileFilter));
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters.value(0));
  dialog.setSupportedSchemes({QStringLiteral("file")});
  dialog.setSizeGripEnabled(true);
  // Qt's dialog has no read-only check box, and no default suffix is set: the
  // name is taken as typed.
}

void ConfigureFolderDialog(QFileDialog& dialog, const QString& startFolder) {
  dialog.setWindowTitle(QString::fromLatin1(kFolderDialogTitle));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  // Only folders of the file system can be confirmed.
  dialog.setSupportedSchemes({QStringLiteral("file")});
  if (!startFolder.isEmpty()) dialog.setDirectory(startFolder);
}

std::optional<QUrl> SystemFileDialogs::Show(QWidget* parent, const FileDialogRequest& request) {
  QFileDialog dialog(parent);
  if (request.kind == FileDialogRequest::Kind::Folder) {
    ConfigureFolderDialog(dialog, request.startFolder);
  } else {
    ConfigureInputFileDialog(dialog);
    if (!request.startFile.isEmpty()) dialog.selectFile(request.startFile);
  }
  dialog.setWindowTitle(request.title);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedUrls().value(0);
}

namespace {

// The local path of what the user confirmed, in the system's own separators;
// nothing on cancel or when the choice is not a file-system path.
std::optional<QString> LocalPathOf(const std::optional<QUrl>& chosen) {
  if (!chosen || !chosen->isLocalFile()) return std::nullopt;
  const QString path = chosen->toLocalFile();
  if (path.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(path);
}

}  // namespace

FileDialogPickers::FileDialogPickers(std::shared_ptr<FileDialogs> dialogs) : dialogs_(std::move(dialogs)) {}

std::optional<QString> FileDialogPickers::ChooseInputFile(QWidget* parent) {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Kind::InputFile;
  request.title = QString::fromLatin1(kInputFileDialogTitle);
  request.startFile = lastInputFile_;
  auto chosen = LocalPathOf(dialogs_->Show(parent, request));
  if (chosen) lastInputFile_ = *chosen;
  return chosen;
}

std::optional<QString> FileDialogPickers::ChooseFolder(QWidget* parent, const QString& destinationText) {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Kind::Folder;
  request.title = QString::fromLatin1(kFolderDialogTitle);
  request.startFolder = FolderToPreselect(destinationText).value_or(QString());
  return LocalPathOf(dialogs_->Show(parent, request));
}

namespace {

std::optional<QString> TakeAnswer(const std::vector<std::optional<QString>>& answers,
                                  size_t& next) {
  if (next >= answers.size()) return std::nullopt;
  return answers[next++];
}

}  // namespace

std::optional<QString> AnsweringPickers::ChooseInputFile(QWidget*) {
  return TakeAnswer(inputFileAnswers, nextInputFileAnswer_);
}

std::optional<QString> AnsweringPickers::ChooseFolder(QWidget*, const QString& destinationText) {
  folderStartTexts.push_back(destinationText);
  return TakeAnswer(folderAnswers, nextFolderAnswer_);
}

}  // namespace brasslark

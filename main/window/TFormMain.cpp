#include "main/window/TFormMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <tuple>
#include <exception>

#include "main/conversions/ConversionsFile.h"
#include "main/converter/ConvertCommand.h"
#include "main/player/DisplayTexts.h"
#include "main/window/AboutBox.h"
#include "main/window/ConvertController.h"
#include "main/window/DiagnosticViews.h"
#include "main/window/DroppedFiles.h"
#include "main/window/FilePickers.h"
#include "main/sound/DeviceSoundOutput.h"
#include "main/sound/SoundOutput.h"
#include "main/window/ImageControl.h"
#include "main/window/PlayController.h"
#include "main/window/SettingsController.h"
#include "main/window/SpinControl.h"
#include "main/window/WindowTexts.h"

namespace brasslark {

namespace {

// An edit box that can be used has the background of an edit field; one that
// cannot blends into its panel.
void ShowEditState(QLineEdit* edit) {
  const QPalette& standard = QApplication::palette();
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, standard.color(edit->isEnabled() ? QPalette::Base : QPalette::Button));
  edit->setPalette(palette);
}

// Why a width button is out of use: the width cannot tell the conversion's
// values apart.
QString WidthOutOfUseText(StorageWidth width, int32_t valueCount) {
  return FromBytes("Out of use: " + WidthText(width) + " holds " + std::to_string(1 << BitsOf(width)) +
                   " values, and this conversion has " + std::to_string(valueCount) + ".");
}

// Why Convert is out of use: what it still needs.
QString ConvertOutOfUseText(bool input, bool destination) {
  if (!input && !destination) return QStringLiteral("Name an input file and a destination folder to convert.");
  if (!input) return QStringLiteral("Name an input file to convert.");
  if (!destination) return QStringLiteral("Name a destination folder to convert.");
  return QString();
}

}  // namespace

void MessageBoxes::Message(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, Caption, text, QMessageBox::Ok, parent);
  box.exec();
}

void MessageBoxes::Error(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, Caption, text);
}

TFormMain::TFormMain(FormMainSetup setup, QWidget* parent) : QWidget(parent), setup_(std::move(setup)) {
  if (setup_.conversionsPath.isEmpty()) setup_.conversionsPath = FromBytes(DefaultConversionsPath());
  if (!setup_.openSettings) {
    setup_.openSettings = [] { return std::make_unique<QSettings>("Quendrel", "Gorsefen"); };
  }
  if (!setup_.messageBoxes) setup_.messageBoxes = std::make_shared<MessageBoxes>();
  if (!setup_.pickers) setup_.pickers = std::make_shared<FileDialogPickers>();
  if (!setup_.sound) setup_.sound = std::make_shared<DeviceSoundOutput>();

  BuildWindow();
  settings_ = std::make_unique<SettingsController>(*this, setup_.openSettings);
  convert_ = std::make_unique<ConvertController>(Services());
  play_ = std::make_unique<PlayController>(Services(), setup_.sound, *Image1);
  ConnectHandlers();
  // No menu bar: the version and the definitions file in use are a right
  // click away.
  AddAboutEntry(this, [this] {
    Guarded([this] { setup_.messageBoxes->Message(this, AboutText(setup_.conversionsPath)); });
  });
  // Files dropped anywhere on the window go to the input box; the edit boxes
  // and the log pane take dragged text as their own, dragged files not.
  setAcceptDrops(true);
  for (QWidget* control : findChildren<QWidget*>()) {
    if (control->acceptDrops()) control->installEventFilter(this);
  }
  memoDump->viewport()->installEventFilter(this);
  // The speed and colour displays show what the spin positions give from
  // the first moment on.
  Guarded([this] { EditReplaySpeedChange(); });
  Guarded([this] { EditFlashColorChange(); });
  FormCreate();
  Guarded([this] { SetUpSound(); });
}

TFormMain::~TFormMain() {
  // A running batch ends after its current file; its last lines have no
  // window left to go to.
  convert_->disconnect(this);
  convert_.reset();
  // A sound that plays ends with the window; renders still running stop.
  play_->disconnect(this);
  play_.reset();
  FormDestroy();
  // Taking the window down moves the focus, and controls signal on the way
  // (the conversion list completes a half-typed name when it loses the
  // focus); no handler may run on a window that is being destroyed.
  for (QObject* control : findChildren<QObject*>()) control->disconnect(this);
}

void TFormMain::ConnectHandlers() {
  auto handle = [this](void (TFormMain::*handler)()) {
    return [this, handler] { Guarded([this, handler] { (this->*handler)(); }); };
  };
  connect(EditInputFiles, &QLineEdit::textChanged, this, handle(&TFormMain::EditInputFilesChange));
  connect(EditDestFolder, &QLineEdit::textChanged, this, handle(&TFormMain::EditInputFilesChange));
  connect(cmdBrowse, &QPushButton::clicked, this, handle(&TFormMain::cmdBrowseClick));
  connect(cmdBrowse2, &QPushButton::clicked, this, handle(&TFormMain::cmdBrowse2Click));
  connect(cboConversion, &QComboBox::currentIndexChanged, this, handle(&TFormMain::cboConversionChange));
  connect(cboConversion->lineEdit(), &QLineEdit::textEdited, this, handle(&TFormMain::cboConversionChange));
  // The option rule runs when one of its buttons turns checked, whether by a
  // click or by the settings.
  for (QRadioButton* option : {optSaveExec, optSaveData, optSaveSource, optKeep, optSet}) {
    connect(option, &QRadioButton::toggled, this, [this, handle](bool checked) {
      if (checked) handle(&TFormMain::EnableDisableOptionsClick)();
    });
  }
  connect(chkDelta, &QCheckBox::toggled, this, handle(&TFormMain::EnableDisableOptionsClick));
  connect(EditReplaySpeed, &QLineEdit::textChanged, this, handle(&TFormMain::EditReplaySpeedChange));
  connect(EditFlashColor, &QLineEdit::textChanged, this, handle(&TFormMain::EditFlashColorChange));
  connect(cmdOpen, &QPushButton::clicked, this, handle(&TFormMain::cmdOpenClick));
  connect(cmdPlay, &QPushButton::clicked, this, handle(&TFormMain::cmdPlayClick));
  connect(cmdView, &QPushButton::clicked, this, handle(&TFormMain::cmdViewClick));
  connect(cmdDraw, &QPushButton::clicked, this, handle(&TFormMain::cmdDrawClick));
  connect(Image1, &ImageControl::DoubleClicked, this, handle(&TFormMain::Image1DblClick));
  // The controllers' handlers run guarded already.
  connect(convert_.get(), &ConvertController::Began, this, [this] { ShowBatchRunning(true); });
  connect(convert_.get(), &ConvertController::Reported, this, &TFormMain::ShowBatchReported);
  connect(convert_.get(), &ConvertController::Ended, this, &TFormMain::BatchEnded);
  ConnectPlayHandlers();
}

WindowServices TFormMain::Services() {
  return {*this, [this](const QString& text) { ShowError(text, this); },
          [this](const std::function<void()>& handler) { Guarded(handler); }};
}

bool TFormMain::BatchRunning() const { return convert_->Running(); }

bool TFormMain::Playing() const { return play_->Playing(); }

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
      auto* control = qobject_cast<QWidget*>(watched);
      if (control && HandleFileDrag(control, static_cast<QDropEvent*>(event))) return true;
      break;
    }
    default:
      break;
  }
  if (watched == Image1 && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
    lblPictureHint->setVisible(!Image1->isHidden());
  }
  if (watched == memoDump->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    Guarded([this] { memoDumpDblClick(); });
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Errors and messages

void TFormMain::Guarded(const std::function<void()>& handler) {
  ++handlersRunning_;
  try {
    handler();
  } catch (const std::exception& error) {
    ShowError(FromBytes(error.what()), this);
  }
  if (--handlersRunning_ == 0) FlushLog();
}

// The log pane is brought up to date before a box opens, so that it shows
// everything that led to the box.
void TFormMain::ShowError(const QString& text, QWidget* parent) {
  FlushLog();
  setup_.messageBoxes->Error(parent, text);
}

void TFormMain::ShowMessage(const std::string& text) {
  FlushLog();
  setup_.messageBoxes->Message(this, FromBytes(text));
}

// ---------------------------------------------------------------------------
// Log pane

void TFormMain::Write(LineKind, const std::string& line) {
  if (!Image1->isHidden()) {
    Image1->hide();
    memoDump->show();
  }
  pendingLog_.append(FromBytes(line));
  if (handlersRunning_ == 0) FlushLog();
}

// Appending to the pane costs far more per call than per line, and the
// window is not drawn while a handler runs anyway: the lines of one handler
// go into the pane in one append when it ends, or when a box opens on the
// way. The pane scrolls to the new lines without moving its text cursor, so
// that a word the user selected stays selected while a batch logs on.
void TFormMain::FlushLog() {
  if (pendingLog_.isEmpty()) return;
  memoDump->appendPlainText(pendingLog_.join('\n'));
  pendingLog_.clear();
  QScrollBar* scroll = memoDump->verticalScrollBar();
  scroll->setValue(scroll->maximum());
}

// ---------------------------------------------------------------------------
// Start-up, shut-down, resize

void TFormMain::FormCreate() {
  // Each step relies on the ones before it: an error ends the sequence and
  // the window opens with what was done so far.
  Guarded([this] {
    settings_->Load();
    LoadConversions();
    SelectConversion(1);
    EditInputFilesChange();
    EnableDisableOptionsClick();
  });
}

void TFormMain::FormDestroy() {
  Guarded([this] { settings_->Save(); });
}

void TFormMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  anchors_.Apply();
  Guarded([this] { FormResize(); });
}

void TFormMain::FormResize() {
  // While the image is hidden its surface keeps the size it had.
  if (Image1->isHidden()) return;
  Image1->ResizeSurface(Image1->size());
  // The picture of a sound fits its time axis to the new width.
  if (play_) play_->Redraw();
}

QImage& TFormMain::Image1Surface() {
  pictureDrawn_ = true;
  if (Image1->Surface().isNull()) Image1->ResizeSurface(Image1->size());
  return Image1->Surface();
}

// ---------------------------------------------------------------------------
// Conversions

void TFormMain::LoadConversions() {
  conversions_.Conversions = brasslark::LoadConversions(ToBytes(setup_.conversionsPath), *this);
  // Filling the list and choosing its first name is no change by the user.
  const QSignalBlocker blocker(cboConversion);
  for (const TConversion& conversion : conversions_.Conversions) {
    cboConversion->addItem(FromBytes(conversion.Name));
  }
  cboConversion->setCurrentIndex(0);
}

void TFormMain::SelectConversion(int k) {
  const WidthButtons buttons = conversions_.SelectConversion(k, *this);
  widthButtons_ = buttons;
  ShowWidthButtons();
  switch (buttons.CheckedBits) {
    case StorageWidth::Bits1: optBits1->setChecked(true); break;
    case StorageWidth::Bits2: optBits2->setChecked(true); break;
    case StorageWidth::Bits4: optBits4->setChecked(true); break;
    case StorageWidth::Bits8: optBits8->setChecked(true); break;
  }
}

void TFormMain::cboConversionChange() {
  // The box names the current conversion only when its text is one of the
  // list's names; text typed on the way to a name keeps the current one.
  const QString text = cboConversion->currentText();
  int index = cboConversion->currentIndex();
  if (index < 0 || cboConversion->itemText(index) != text) {
    index = cboConversion->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  }
  if (index < 0) return;
  if (cboConversion->currentIndex() != index) {
    const QSignalBlocker blocker(cboConversion);
    cboConversion->setCurrentIndex(index);
  }
  SelectConversion(index + 1);
}

// ---------------------------------------------------------------------------
// Enable rules and displays

void TFormMain::EditInputFilesChange() {
  const bool input = !EditInputFiles->text().isEmpty();
  const bool destination = !EditDestFolder->text().isEmpty();
  cmdOpen->setEnabled(input && destination);
  cmdOpen->setToolTip(ConvertOutOfUseText(input, destination));
  cmdView->setEnabled(cmdOpen->isEnabled());
  // Play writes nothing, so it needs an input but no destination; and
  // something to play through.
  cmdPlay->setEnabled(play_->HasDevice() && !convert_->Running() && input);
}

void TFormMain::ShowWidthButtons() {
  // The delta player's codes take two bits whatever the width: the width
  // buttons are out of use while it is chosen, and keep their choice.
  const bool delta = optSaveExec->isChecked() && chkDelta->isChecked();
  const int32_t valueCount = conversions_.CurrentConversion().ValueCount;
  for (const auto& [button, width, allowed] :
       {std::tuple{optBits1, StorageWidth::Bits1, widthButtons_.Bits1Enabled},
        std::tuple{optBits2, StorageWidth::Bits2, widthButtons_.Bits2Enabled},
        std::tuple{optBits4, StorageWidth::Bits4, widthButtons_.Bits4Enabled},
        std::tuple{optBits8, StorageWidth::Bits8, true}}) {
    button->setEnabled(allowed && !delta);
    button->setToolTip(delta    ? QStringLiteral("Out of use: widths do not apply to the delta player.")
                       : allowed ? QString()
                                 : WidthOutOfUseText(width, valueCount));
  }
}

void TFormMain::EnableDisableOptionsClick() {
  const bool program = optSaveExec->isChecked();
  chkDelta->setEnabled(program);
  ShowWidthButtons();
  const bool speedFromText = optSet->isChecked();
  optKeep->setEnabled(program);
  optSet->setEnabled(program);
  for (QWidget* speed : std::initializer_list<QWidget*>{EditReplaySpeed, EditReplaySpeedHex, EditReplayFreq, UpDownSpeed}) {
    speed->setEnabled(program && speedFromText);
  }
  EditFlashColor->setEnabled(program);
  UpDownColor->setEnabled(program);
  cboMachine->setEnabled(program);
  cboAsmSyntax->setEnabled(optSaveSource->isChecked());
  for (QLineEdit* edit : {EditReplaySpeed, EditReplaySpeedHex, EditReplayFreq, EditFlashColor}) {
    ShowEditState(edit);
  }
}

void TFormMain::EditReplaySpeedChange() {
  const int position = UpDownSpeed->Position();
  EditReplaySpeedHex->setText(FromBytes(SpeedHexText(position)));
  EditReplayFreq->setText(FromBytes(ReplayFrequencyText(position)));
}

void TFormMain::EditFlashColorChange() {
  lblColor->setText(FromBytes(ColorCaption(UpDownColor->Position())));
}

// ---------------------------------------------------------------------------
// Convert

void TFormMain::cmdOpenClick() {
  // While a batch runs the button reads "Stop": the batch ends after the
  // file it is converting.
  if (convert_->Running()) {
    convert_->RequestStop();
    cmdOpen->setEnabled(false);
    cmdOpen->setToolTip(QStringLiteral("Stopping after the file being converted."));
    return;
  }
  if (conversions_.ConversionCount() == 0) {
    Warn("no conversion is available; nothing converted.");
    return;
  }
  // Play is out of use while a batch runs, and so would be its Stop.
  StopPlaying();
  convert_->Start(settings_->CurrentInputText(), settings_->CurrentOptions(), conversions_);
}

// While the pane has a backlog to take it is not drawn again; the bar shows
// files done of the total.
void TFormMain::ShowBatchReported(bool more) {
  ProgressFiles->setMaximum(static_cast<int>(convert_->Total()));
  ProgressFiles->setValue(static_cast<int>(convert_->Done()));
  memoDump->setUpdatesEnabled(!more);
}

void TFormMain::BatchEnded(bool failed) {
  // Whoever hears of the end finds all of the batch's lines in the pane.
  FlushLog();
  ShowBatchRunning(false);
  if (failed) {
    // The position of a sound played before belongs to nothing shown now.
    lblPlayTime->clear();
    return;
  }
  // The picture shows what the machine plays of the first input.
  play_->DrawPictureOf(settings_->CurrentInputText(), settings_->CurrentOptions(), conversions_);
}

// Everything that would change the running batch is out of use while it runs;
// Convert becomes its Stop button.
void TFormMain::ShowBatchRunning(bool running) {
  for (QWidget* panel : {Panel1, Panel4, Panel2, Panel3}) panel->setEnabled(!running);
  cmdOpen->setText(running ? StopCaption : ConvertCaption);
  ProgressFiles->setVisible(running);
  if (running) {
    ProgressFiles->setRange(0, 0);
    cmdOpen->setEnabled(true);
    cmdOpen->setToolTip(QString());
    cmdPlay->setEnabled(false);
  } else {
    EditInputFilesChange();
  }
  emit BatchRunningChanged(running);
}

// ---------------------------------------------------------------------------
// Play

void TFormMain::SetUpSound() {
  play_->SetUp();
  if (!play_->HasDevice()) cmdPlay->setToolTip(FromBytes(NoSoundOutputSentence));
  EditInputFilesChange();
}

void TFormMain::ConnectPlayHandlers() {
  connect(play_.get(), &PlayController::PlayingChanged, this,
          [this](bool playing) { cmdPlay->setText(playing ? StopCaption : PlayCaption); });
  connect(play_.get(), &PlayController::PositionChanged, lblPlayTime, &QLabel::setText);
  connect(play_.get(), &PlayController::SoundStarts, this, &TFormMain::ShowImageOnly);
  connect(play_.get(), &PlayController::PictureDrawn, this, [this] {
    pictureDrawn_ = true;
    emit SoundPictureDrawn();
  });
  // A change of any option ends the sound: it is no longer what the options
  // make.
  const auto stop = [this] { Guarded([this] { StopPlaying(); }); };
  for (QWidget* panel : {Panel1, Panel4, Panel2, Panel3}) {
    for (QLineEdit* edit : panel->findChildren<QLineEdit*>()) connect(edit, &QLineEdit::textChanged, this, stop);
    for (QComboBox* list : panel->findChildren<QComboBox*>()) {
      connect(list, &QComboBox::currentIndexChanged, this, stop);
    }
    for (QAbstractButton* option : panel->findChildren<QAbstractButton*>()) {
      if (option->isCheckable()) connect(option, &QAbstractButton::toggled, this, stop);
    }
  }
}

void TFormMain::cmdPlayClick() {
  // While it plays the button reads "Stop".
  if (play_->Playing()) {
    StopPlaying();
    return;
  }
  if (conversions_.ConversionCount() == 0) {
    Warn("no conversion is available; nothing to play.");
    return;
  }
  play_->Play(settings_->CurrentInputText(), settings_->CurrentOptions(), conversions_);
}

void TFormMain::StopPlaying() { play_->Stop(); }

// ---------------------------------------------------------------------------
// Settings

void TFormMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The box about the settings opens over the window, once it is on screen.
  QTimer::singleShot(0, this, [this] {
    const QString text = settings_->TakeProblem();
    if (!text.isEmpty()) ShowError(text, this);
  });
}

// ---------------------------------------------------------------------------
// Dragged files

void TFormMain::dragEnterEvent(QDragEnterEvent* event) { HandleFileDrag(this, event); }
void TFormMain::dragMoveEvent(QDragMoveEvent* event) { HandleFileDrag(this, event); }
void TFormMain::dropEvent(QDropEvent* event) { HandleFileDrag(this, event); }

bool TFormMain::HandleFileDrag(QWidget* target, QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (!data || !data->hasUrls()) return false;  // dragged text is the controls' own business
  QStringList paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) break;
    paths.append(url.toLocalFile());
  }
  const bool allLocal = !paths.isEmpty() && paths.size() == data->urls().size();
  // A folder fills the destination box, files the input box; nothing is
  // taken while a batch runs, since both boxes are out of use then.
  const bool folder = allLocal && paths.size() == 1 && QFileInfo(paths.front()).isDir();
  const bool files = allLocal && std::all_of(paths.begin(), paths.end(), [](const QString& path) {
                       return QFileInfo(path).isFile();
                     });
  const bool taken = !convert_->Running() && ((target == EditDestFolder && folder) || (target != EditDestFolder && files));
  if (!taken) {
    event->ignore();
    return true;
  }
  event->acceptProposedAction();
  if (event->type() != QEvent::Drop) return true;
  Guarded([&] {
    if (folder) {
      EditDestFolder->setText(DestinationFromFolder(paths.front()));
      return;
    }
    std::vector<std::string> dropped;
    for (const QString& path : paths) dropped.push_back(ToBytes(path));
    TakeInputFiles(dropped);
  });
  return true;
}

void TFormMain::TakeInputFiles(const std::vector<std::string>& paths) {
  const DroppedFilesInput input = InputForDroppedFiles(paths);
  EditInputFiles->setText(FromBytes(input.Text));
  if (!input.LeftOut.empty()) Warn(input.LeftOut);
}

// ---------------------------------------------------------------------------
// File pickers and diagnostic views

void TFormMain::cmdBrowseClick() {
  if (const auto chosen = setup_.pickers->ChooseInputFile(this)) EditInputFiles->setText(*chosen);
}

void TFormMain::cmdBrowse2Click() {
  BrowseStartDir = EditDestFolder->text();
  const auto chosen = setup_.pickers->ChooseFolder(this, BrowseStartDir);
  if (!chosen) return;
  EditDestFolder->setText(*chosen);
  // Output names are joined to the destination as it stands, so it must end
  // with the separator; each of the two texts runs the Convert/View rule.
  const QString destination = DestinationFromFolder(EditDestFolder->text());
  if (destination != EditDestFolder->text()) EditDestFolder->setText(destination);
}

void TFormMain::ShowImageOnly() {
  memoDump->hide();
  Image1->show();
}

void TFormMain::cmdViewClick() {
  std::optional<WaveformFile> file = WaveformFile::Open(ToBytes(EditInputFiles->text()));
  if (!file) return;
  ShowImageOnly();
  play_->ForgetPicture();
  const std::vector<uint8_t> data = file->ReadData();
  if (data.empty()) return;
  DrawWaveform(Image1Surface(), Image1->width(), Image1->height(), data, UpDown1->Position(),
               chkSigned->isChecked() ? SampleSign::Signed : SampleSign::Unsigned);
  Image1->update();
}

void TFormMain::cmdDrawClick() {
  ShowImageOnly();
  play_->ForgetPicture();
  DrawValueMap(Image1Surface(), conversions_.ValueMap);
  Image1->update();
}

// Without a picture the double-click is left to the pane, which selects the
// word under the mouse.
void TFormMain::memoDumpDblClick() {
  if (pictureDrawn_) ShowImageOnly();
}

// The pane comes back in front of the image, which stays shown behind it
// until the next log line hides it.
void TFormMain::Image1DblClick() { memoDump->show(); }

}  // namespace brasslark

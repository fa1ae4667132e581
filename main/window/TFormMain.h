#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertOptions.h"
#include "main/core/LogSink.h"
#include "main/core/StorageWidth.h"
#include "main/window/WindowServices.h"
#include "main/window/AnchorLayer.h"

class QCheckBox;
class QDropEvent;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSettings;

namespace brasslark {

class ConvertController;
class ImageControl;
class PickerDialogs;
class PlayController;
class SettingsController;
class SoundOutput;
class SpinControl;

// The modal boxes of the window. Tests put a recorder in their place so that
// no box ever waits for a click.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // A plain box with an OK button, for messages of the core.
  virtual void Message(QWidget* parent, const QString& text);
  // The standard error box: an error ended a handler.
  virtual void Error(QWidget* parent, const QString& text);
};

// Where the window finds its outside world. Every field left empty means the
// real thing; tests fill them to keep away from the user's files and settings.
struct FormMainSetup {
  // The conversion definitions; empty: convert.ini beside the executable.
  QString conversionsPath;
  // Opens the persisted settings; empty: the user's "Quendrel" / "Gorsefen" store.
  std::function<std::unique_ptr<QSettings>()> openSettings;
  // Empty: real modal message boxes.
  std::shared_ptr<MessageBoxes> messageBoxes;
  // The Browse buttons' dialogs; empty: the real file and folder dialogs.
  std::shared_ptr<PickerDialogs> pickers;
  // Where Play plays; empty: the system's default sound output.
  std::shared_ptr<SoundOutput> sound;
};

// The one window of the program. Creating it builds the controls at their
// designed places and runs the start-up sequence (settings, definitions, first
// conversion, enable rules); destroying it saves the settings. An error in any
// handler is shown in the standard error box and ends only that handler.
//
// The window keeps the controls, the rules that tie them together and the
// wiring; three controllers keep the state behind them: Convert (the batch
// and its reports), Play (renders, the sound output, the picture) and
// Settings (what is kept between runs, and the options a press takes).
class TFormMain : public QWidget, public LogSink {
  Q_OBJECT

 public:
  explicit TFormMain(FormMainSetup setup = {}, QWidget* parent = nullptr);
  ~TFormMain() override;

  // LogSink: a line appended to the log pane, or a plain modal message.
  void Write(LineKind kind, const std::string& line) override;
  using LogSink::Log;
  void ShowMessage(const std::string& text) override;

  // The conversion definitions and the current conversion.
  const ConversionState& Conversions() const { return conversions_; }

  // The bitmap behind Image1 that the diagnostic views draw on; created at
  // Image1's size the first time it is asked for. Asking for it means drawing
  // on it: from then on a double-click on the log pane shows the picture.
  QImage& Image1Surface();

  // Whether a Convert press is converting on its own thread.
  bool BatchRunning() const;
  // Whether Play has been pressed and not stopped: its sound is being
  // rendered or plays.
  bool Playing() const;

  // Files dropped on the window or named on the command line (full paths,
  // in the file system's bytes) fill the input box: one file, or their
  // folder and a pattern; the log warns when some are left out.
  void TakeInputFiles(const std::vector<std::string>& paths);

  // Controls on the window, in tab order.
  QFrame* Panel1;
  QFrame* Panel4;
  QFrame* Panel2;
  QFrame* Panel3;
  QPushButton* cmdOpen;
  // Plays what the machine would play; reads "&Stop" while it plays, and
  // the label beside it shows the position and the length in seconds.
  QPushButton* cmdPlay;
  QLabel* lblPlayTime;
  QPushButton* cmdView;
  QPushButton* cmdDraw;
  SpinControl* UpDown1;
  QCheckBox* chkSigned;
  QPlainTextEdit* memoDump;
  QLineEdit* EditStep;
  ImageControl* Image1;
  // Files done of the total while a batch runs, right of Play; hidden
  // otherwise.
  QProgressBar* ProgressFiles;
  // Shown with the picture: how to get back to the log.
  QLabel* lblPictureHint;

  // Panel1: input and destination.
  QLabel* LabelInputFiles;
  QLabel* lblDest;
  QLineEdit* EditInputFiles;
  QPushButton* cmdBrowse;
  QLineEdit* EditDestFolder;
  QPushButton* cmdBrowse2;

  // Panel4: conversion and storage width.
  QLabel* LabelConversion;
  QLabel* LabelBits;
  QComboBox* cboConversion;
  QRadioButton* optBits1;
  QRadioButton* optBits2;
  QRadioButton* optBits4;
  QRadioButton* optBits8;

  // Panel2: output kind.
  QLabel* lblSaveAs;
  QRadioButton* optSaveExec;
  QRadioButton* optSaveData;
  QCheckBox* chk1File;
  QCheckBox* chkDelta;
  QRadioButton* optSaveSource;
  // Beside it, the assembler the source text is written for: the items in
  // the order of AllAsmSyntaxes, db first.
  QComboBox* cboAsmSyntax;
  // The machine a program is for: item 0 the Plus/4, item 1 the C16 and C116.
  QLabel* lblMachine;
  QComboBox* cboMachine;

  // Panel3: replay speed and flash colour.
  QRadioButton* optKeep;
  QRadioButton* optSet;
  QLabel* lblReplaySpeed;
  QLineEdit* EditReplaySpeed;
  SpinControl* UpDownSpeed;
  QLineEdit* EditReplaySpeedHex;
  QLineEdit* EditReplayFreq;
  QLabel* lblReplayFreqUnit;  // "Hz", right of the frequency
  QLabel* lblFlashColor;
  QLineEdit* EditFlashColor;
  SpinControl* UpDownColor;
  QLabel* lblColor;

 signals:
  // A batch began or ended (its log lines are all in the pane by then).
  void BatchRunningChanged(bool running);
  // The picture of what the TED plays is on Image1's surface, after Play or
  // Convert.
  void SoundPictureDrawn();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Opens the box about unreadable settings, if any, once the window is on
  // screen.
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Building the controls at their designed places (FormLayout.cpp).
  void BuildWindow();
  void BuildInputPanel();
  void BuildConversionPanel();
  void BuildOutputKindPanel();
  void BuildSpeedPanel();
  void BuildLowerArea();
  void SetTabOrder();
  // Wiring the controls to their handlers.
  void ConnectHandlers();

  // Runs a handler; an error it raises goes to the standard error box.
  void Guarded(const std::function<void()>& handler);
  void ShowError(const QString& text, QWidget* parent);
  void FlushLog();

  // Start-up and shut-down.
  void FormCreate();
  void FormDestroy();
  void FormResize();
  void LoadConversions();
  void SelectConversion(int k);

  // Handlers of this window's rules.
  void EditInputFilesChange();
  void EnableDisableOptionsClick();
  // The width buttons as the conversion and the player allow them.
  void ShowWidthButtons();
  void EditReplaySpeedChange();
  void EditFlashColorChange();
  void cboConversionChange();
  void cmdOpenClick();
  // The running batch shown: its progress, its end.
  void ShowBatchReported(bool more);
  void BatchEnded(bool failed);
  void ShowBatchRunning(bool running);

  // Play, and what ends it.
  void SetUpSound();
  void ConnectPlayHandlers();
  void cmdPlayClick();
  void StopPlaying();

  // Files and folders dragged onto the window: whether the drag is taken, and
  // on a drop what it fills in.
  bool HandleFileDrag(QWidget* target, QDropEvent* event);

  // Handlers of the file pickers and the diagnostic views.
  void cmdBrowseClick();
  void cmdBrowse2Click();
  void ShowImageOnly();
  void cmdViewClick();
  void cmdDrawClick();
  void memoDumpDblClick();
  void Image1DblClick();

  // What the controllers need of the window.
  WindowServices Services();

  FormMainSetup setup_;
  AnchorLayer anchors_;
  ConversionState conversions_;
  // What the current conversion allows of the width buttons.
  WidthButtons widthButtons_;
  // The destination text when the folder browser last opened.
  QString BrowseStartDir;
  // Whether a diagnostic view has drawn on Image1's surface: until then
  // there is no picture to switch to, and a double-click selects a word.
  bool pictureDrawn_ = false;
  int handlersRunning_ = 0;
  QStringList pendingLog_;  // logged by the running handler, not yet in the pane

  std::unique_ptr<SettingsController> settings_;
  std::unique_ptr<ConvertController> convert_;
  std::unique_ptr<PlayController> play_;
};

}  // namespace brasslark

// Building the main window: every control at its designed place and size,
// with its caption, font, anchors and place in the tab order. The handlers
// are wired to the controls in TFormMain.cpp.

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "main/converter/AsmSyntax.h"
#include "main/player/DisplayTexts.h"
#include "main/player/PlayerOptions.h"
#include "main/player/ReplaySpeed.h"
#include "main/window/CaptionFit.h"
#include "main/window/ImageControl.h"
#include "main/window/SpinControl.h"
#include "main/window/TFormMain.h"
#include "main/window/WindowTexts.h"

namespace brasslark {

namespace {

// The window is designed for a 576 x 529 client area: an outer size of
// 584 x 556 less a 4-pixel border on each side and a 19-pixel title bar.
constexpr QPoint DesignedPosition(189, 99);
constexpr QSize DesignedClientSize(576, 529);

// The font asked for, with the platform's own font of that kind behind it
// for systems that lack it.
QFont FontOf(const QString& family, QFontDatabase::SystemFont fallback) {
  QFont font = QFontDatabase::systemFont(fallback);
  font.setFamilies({family, font.family()});
  font.setStyleHint(fallback == QFontDatabase::FixedFont ? QFont::TypeWriter : QFont::SansSerif);
  return font;
}

template <typename Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  return control;
}

QFrame* MakePanel(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* panel = Place(new QFrame(parent), name, left, top, width, height);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(1);
  return panel;
}

// A label of fixed size whose text starts at its top edge; with a buddy its
// accelerator focuses that control.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
                  int width, int height, Qt::Alignment horizontal = Qt::AlignLeft) {
  auto* label = Place(new QLabel(caption, parent), name, left, top, width, height);
  label->setAlignment(horizontal | Qt::AlignTop);
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, int left, int top,
                    int width, int height) {
  return Place(new QLineEdit(text, parent), name, left, top, width, height);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left,
                        int top, int width, int height) {
  auto* button = Place(new QPushButton(caption, parent), name, left, top, width, height);
  button->setAutoDefault(false);
  return button;
}

// A radio button or check box that takes a click anywhere in its designed
// area, also right of its caption, as a click on itself.
template <typename Button>
class WholeAreaButton : public Button {
 public:
  WholeAreaButton(const QString& caption, QWidget* parent) : Button(caption, parent) {}

 protected:
  bool hitButton(const QPoint& position) const override { return this->rect().contains(position); }
};

QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& caption, int left,
                        int top, int width, int height) {
  return Place(new WholeAreaButton<QRadioButton>(caption, parent), name, left, top, width, height);
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, int left,
                        int top, int width, int height) {
  return Place(new WholeAreaButton<QCheckBox>(caption, parent), name, left, top, width, height);
}

}  // namespace

void TFormMain::BuildWindow() {
  setObjectName("FormMain");
  setWindowTitle(Caption);
  move(DesignedPosition);
  resize(DesignedClientSize);
  // Every control has its designed place inside the designed size; a smaller
  // window would push Convert and the log pane out of sight.
  setMinimumSize(DesignedClientSize);
  QFont windowFont = FontOf("Tahoma", QFontDatabase::GeneralFont);
  windowFont.setPointSize(8);
  setFont(windowFont);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  Panel1 = MakePanel(this, "Panel1", 8, 8, 560, 65);
  Panel4 = MakePanel(this, "Panel4", 8, 80, 560, 137);
  Panel2 = MakePanel(this, "Panel2", 8, 224, 233, 121);
  Panel3 = MakePanel(this, "Panel3", 248, 224, 320, 121);
  BuildInputPanel();
  BuildConversionPanel();
  BuildOutputKindPanel();
  BuildSpeedPanel();
  BuildLowerArea();
  SetTabOrder();
  FitCaptions(this);

  // Parents first: a panel has its new size before its children are placed.
  const Anchors leftTopRight = Anchor::Left | Anchor::Top | Anchor::Right;
  anchors_.Add(Panel1, leftTopRight);
  anchors_.Add(Panel4, leftTopRight);
  anchors_.Add(Panel3, leftTopRight);
  anchors_.Add(EditInputFiles, leftTopRight);
  anchors_.Add(EditDestFolder, leftTopRight);
  anchors_.Add(cmdBrowse, Anchor::Top | Anchor::Right);
  anchors_.Add(cmdBrowse2, Anchor::Top | Anchor::Right);
  anchors_.Add(memoDump, leftTopRight | Anchor::Bottom);
  anchors_.Add(Image1, leftTopRight | Anchor::Bottom);
  anchors_.Add(lblPictureHint, leftTopRight);
  anchors_.Add(ProgressFiles, leftTopRight);
}

void TFormMain::BuildInputPanel() {
  LabelInputFiles = MakeLabel(Panel1, "LabelInputFiles", "&Input file(s):", 8, 11, 89, 17, Qt::AlignRight);
  lblDest = MakeLabel(Panel1, "lblDest", "&Destination folder:", 8, 35, 89, 13, Qt::AlignRight);
  EditInputFiles = MakeEdit(Panel1, "EditInputFiles", QString(), 104, 8, 364, 21);
  cmdBrowse = MakeButton(Panel1, "cmdBrowse", "&Browse", 475, 8, 75, 23);
  EditDestFolder = MakeEdit(Panel1, "EditDestFolder", QString(), 104, 32, 364, 21);
  cmdBrowse2 = MakeButton(Panel1, "cmdBrowse2", "Browse", 475, 32, 75, 23);
  LabelInputFiles->setBuddy(EditInputFiles);
  lblDest->setBuddy(EditDestFolder);
}

void TFormMain::BuildConversionPanel() {
  LabelConversion = MakeLabel(Panel4, "LabelConversion", "Conversion:", 8, 11, 89, 13, Qt::AlignRight);
  LabelBits = MakeLabel(Panel4, "LabelBits", "Store data in:", 16, 40, 81, 17, Qt::AlignRight);
  cboConversion = Place(new QComboBox(Panel4), "cboConversion", 104, 8, 361, 21);
  cboConversion->setEditable(true);
  // Typed text only ever chooses among the loaded conversions; it never
  // becomes a list item of its own.
  cboConversion->setInsertPolicy(QComboBox::NoInsert);
  // No width button is checked until a conversion becomes current.
  optBits1 = MakeRadio(Panel4, "optBits1", "1 bit", 104, 40, 361, 17);
  optBits2 = MakeRadio(Panel4, "optBits2", "2 bits", 104, 64, 361, 17);
  optBits4 = MakeRadio(Panel4, "optBits4", "4 bits", 104, 88, 361, 17);
  optBits8 = MakeRadio(Panel4, "optBits8", "8 bits", 104, 112, 361, 17);
}

void TFormMain::BuildOutputKindPanel() {
  lblSaveAs = MakeLabel(Panel2, "lblSaveAs", "Save output as:", 8, 9, 89, 13);
  optSaveExec = MakeRadio(Panel2, "optSaveExec", "&Executable program", 8, 32, 124, 16);
  optSaveData = MakeRadio(Panel2, "optSaveData", "&Sample Data only", 8, 56, 105, 16);
  chk1File = MakeCheckBox(Panel2, "chk1File", "All into 1 file", 120, 56, 81, 17);
  optSaveSource = MakeRadio(Panel2, "optSaveSource", "S&ample Data only (as source)", 8, 80, 161, 16);
  optSaveExec->setChecked(true);
  // Beside the source text, the one that it is for: the assembler it is
  // written for. It has no label of its own, so its name is told to the
  // user (and to a screen reader) as its accessible name.
  cboAsmSyntax = Place(new QComboBox(Panel2), "cboAsmSyntax", 170, 77, 61, 21);
  for (const AsmSyntax syntax : AllAsmSyntaxes) {
    const std::string_view name = AsmSyntaxName(syntax);
    cboAsmSyntax->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  }
  cboAsmSyntax->setAccessibleName(QStringLiteral("Assembler syntax"));
  cboAsmSyntax->setToolTip(QStringLiteral("The assembler the source text is written for: db lines as z80asm reads "
                                          "them, or acme, 64tass, ca65, dasm or xa, with labels"));
  // Beside the kind it goes with, as "All into 1 file" beside its own.
  chkDelta = MakeCheckBox(Panel2, "chkDelta", "Delta &player", 136, 32, 93, 17);
  chkDelta->setToolTip(QStringLiteral(
      "The delta player: 2-bit codes through a table of moves made for each file, about twice the seconds of "
      "4 bits at about their quality. Widths do not apply to it."));
  // Below the output kinds, where the panel has room: the machine bounds
  // how much of a sample a program holds.
  lblMachine = MakeLabel(Panel2, "lblMachine", "&Machine:", 8, 101, 53, 13);
  cboMachine = Place(new QComboBox(Panel2), "cboMachine", 64, 98, 129, 21);
  cboMachine->addItems({QStringLiteral("Plus/4 (64 KB)"), QStringLiteral("C16, C116 (16 KB)")});
  lblMachine->setBuddy(cboMachine);
}

void TFormMain::BuildSpeedPanel() {
  optKeep = MakeRadio(Panel3, "optKeep", "Keep sample's speed", 8, 8, 201, 16);
  optSet = MakeRadio(Panel3, "optSet", "Set sample's speed to:", 8, 32, 201, 16);
  optSet->setChecked(true);
  lblReplaySpeed = MakeLabel(Panel3, "lblReplaySpeed", "Replay Speed:", 24, 59, 73, 13);
  EditReplaySpeed = MakeEdit(Panel3, "EditReplaySpeed", QString::number(DefaultSpeed), 96, 56, 41, 21);
  UpDownSpeed = Place(new SpinControl(Panel3, EditReplaySpeed, 1, 255, 8, DefaultSpeed), "UpDownSpeed", 137, 56, 38, 21);
  // The spin position is the speed byte Convert takes from the text, so the
  // displays and the arrows always start from the speed that will play.
  UpDownSpeed->SetTextReader([](const QString& text) { return int{SpeedByteOfText(ToBytes(text))}; });
  EditReplaySpeedHex = MakeEdit(Panel3, "EditReplaySpeedHex", FromBytes(SpeedHexText(DefaultSpeed)), 184, 56, 41, 21);
  EditReplayFreq = MakeEdit(Panel3, "EditReplayFreq", "44100", 232, 56, 41, 21);
  // Both only show what the speed gives; their text can be selected and
  // copied, but typing into them would show a speed that does not play.
  EditReplaySpeedHex->setReadOnly(true);
  EditReplayFreq->setReadOnly(true);
  // The panel has room right of the frequency for its unit.
  lblReplayFreqUnit = MakeLabel(Panel3, "lblReplayFreqUnit", "Hz", 277, 59, 33, 13);
  EditReplaySpeed->setToolTip(QStringLiteral("The TED timer's reload value, 1 to 255 (or $01 to $FF): the player "
                                             "plays 886,723.5 / speed values a second."));
  EditReplaySpeedHex->setToolTip(QStringLiteral("The speed in hexadecimal."));
  EditReplayFreq->setToolTip(QStringLiteral("Values played per second, in Hz."));
  lblFlashColor = MakeLabel(Panel3, "lblFlashColor", "Flash Color:", 24, 83, 73, 13);
  EditFlashColor = MakeEdit(Panel3, "EditFlashColor", QString::number(DefaultFlashColor), 96, 80, 41, 21);
  UpDownColor = Place(new SpinControl(Panel3, EditFlashColor, 0, 15, 1, DefaultFlashColor), "UpDownColor", 137, 80, 38, 21);
  lblColor = MakeLabel(Panel3, "lblColor", "lblColor", 184, 83, 88, 13);
}

void TFormMain::BuildLowerArea() {
  cmdOpen = MakeButton(this, "cmdOpen", ConvertCaption, 8, 352, 75, 23);
  // Play takes the place of the hidden View button, right of Convert; the
  // label beside it shows how far the sound has played.
  cmdPlay = MakeButton(this, "cmdPlay", PlayCaption, 88, 352, 75, 23);
  lblPlayTime = MakeLabel(this, "lblPlayTime", QString(), 168, 357, 96, 13);
  cmdView = MakeButton(this, "cmdView", "&View wave", 88, 352, 75, 23);
  cmdDraw = MakeButton(this, "cmdDraw", "Draw", 168, 352, 75, 23);
  EditStep = MakeEdit(this, "EditStep", "1", 248, 352, 41, 21);
  UpDown1 = Place(new SpinControl(this, EditStep, 1, 100, 1, 1), "UpDown1", 289, 352, 38, 21);
  chkSigned = MakeCheckBox(this, "chkSigned", "Signed", 328, 352, 59, 17);
  // The progress of a batch takes the rest of the row, right of Play and its
  // label (Play stays in view, out of use while the batch runs).
  ProgressFiles = Place(new QProgressBar(this), "ProgressFiles", 272, 352, 294, 23);
  ProgressFiles->setFormat(QStringLiteral("%v of %m files"));
  ProgressFiles->hide();
  // The image lies under the lower part of the log pane; made first, it is
  // drawn behind the pane whenever both are shown.
  Image1 = Place(new ImageControl(this), "Image1", 8, 408, 558, 113);
  // The hint sits above the image, where the top of the log pane is; made
  // before the pane, it lies behind it whenever the pane is shown.
  lblPictureHint = MakeLabel(this, "lblPictureHint", "Double-click the picture to return to the log.", 8, 388,
                             558, 17);
  Image1->installEventFilter(this);
  memoDump = Place(new QPlainTextEdit(this), "memoDump", 8, 384, 558, 137);
  QFont logFont = FontOf("Lucida Console", QFontDatabase::FixedFont);
  logFont.setPixelSize(11);
  memoDump->setFont(logFont);
  memoDump->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memoDump->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memoDump->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memoDump->setTabChangesFocus(true);
  // The log is the program's report: it can be selected and copied, by mouse
  // and by keyboard, but not changed.
  memoDump->setReadOnly(true);
  memoDump->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  memoDump->viewport()->installEventFilter(this);

  // The waveform tuning controls and the view buttons are kept out of sight.
  for (QWidget* hidden :
       std::initializer_list<QWidget*>{cmdView, cmdDraw, UpDown1, chkSigned, EditStep, Image1, lblPictureHint}) {
    hidden->hide();
  }
}

void TFormMain::SetTabOrder() {
  // Panel by panel, then the row below them. Labels, panels, spin controls
  // and the image take no focus; a group of radio buttons is one stop.
  const QWidget* order[] = {
      EditInputFiles, cmdBrowse, EditDestFolder, cmdBrowse2,                   // Panel1
      cboConversion, optBits1, optBits2, optBits4, optBits8,                   // Panel4
      optSaveExec, chkDelta, optSaveData, chk1File, optSaveSource, cboAsmSyntax,  // Panel2
      cboMachine,                                                                 //
      EditReplaySpeed, EditReplaySpeedHex, EditReplayFreq, EditFlashColor,     // Panel3
      optKeep, optSet,                                                          //
      cmdOpen, cmdPlay, cmdView, cmdDraw, chkSigned, memoDump, EditStep};      // lower row
  for (std::size_t i = 1; i < std::size(order); ++i) {
    setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
  }
  // Of a group of radio buttons only the checked one is a tab stop, at its
  // own place in the order (so "All into 1 file", between the output-kind
  // buttons, comes before or after the stop); a group with none checked has
  // no stop. The others still take the focus from a click or an arrow key.
  for (QRadioButton* option : findChildren<QRadioButton*>()) {
    auto followChecked = [option](bool checked) { option->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus); };
    followChecked(option->isChecked());
    connect(option, &QRadioButton::toggled, option, followChecked);
  }
}

}  // namespace brasslark

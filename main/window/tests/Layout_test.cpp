// The window's layout: designed places, anchors on resize, the log pane in
// front of the image, and the image's drawing surface on resize.

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <algorithm>

#include "FormTestSupport.h"
#include "main/window/AnchorLayer.h"
#include "main/window/ImageControl.h"
#include "main/window/WindowTexts.h"

using namespace windowtest;
using brasslark::PlainCaption;

namespace {

// A control added where the designed panel has room: shown, inside the
// panel, right of the control it belongs to and level with it, over no other
// control.
void VerifyPlacedRightOf(const QWidget* control, const QWidget* neighbour, const QFrame* panel) {
  QCOMPARE(control->parentWidget(), static_cast<const QWidget*>(panel));
  QVERIFY(control->isVisible());
  QVERIFY(panel->contentsRect().contains(control->geometry()));
  QVERIFY(control->geometry().left() > neighbour->geometry().right());
  QVERIFY(control->geometry().top() < neighbour->geometry().bottom());
  QVERIFY(control->geometry().bottom() > neighbour->geometry().top());
  for (const QWidget* other : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other == control || !other->isVisible()) continue;
    QVERIFY2(!other->geometry().intersects(control->geometry()), qPrintable(other->objectName()));
  }
}

// Where a control draws: a label its text, as aligned in its place (its
// place may reach under the field beside it, as designed); any other
// control its whole place.
QRect DrawnArea(const QWidget* control) {
  const auto* label = qobject_cast<const QLabel*>(control);
  if (!label || label->wordWrap()) return control->geometry();
  const QRect contents = label->contentsRect();
  const QSize text(std::min(label->fontMetrics().horizontalAdvance(PlainCaption(label->text())), contents.width()),
                   contents.height());
  return QStyle::alignedRect(label->layoutDirection(), label->alignment(), text, contents)
      .translated(label->geometry().topLeft());
}

// The font the window is drawn in and the scaling, for a failure's message.
QString FontAndScale(const QWidget& form) {
  const QFontInfo font(form.font());
  return QStringLiteral("%1 %2 px at %3x: ").arg(font.family()).arg(font.pixelSize()).arg(form.devicePixelRatioF());
}

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void windowOpensWithItsCaptionAndPlace() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    auto form = world.MakeForm();
    QCOMPARE(form->objectName(), QString("FormMain"));
    QCOMPARE(form->windowTitle(), QString("Quendrel's Brasslark"));
    // The designed outer size of 584 x 556 less its 4-pixel border and
    // 19-pixel title bar.
    QCOMPARE(form->size(), QSize(576, 529));
    // The window has not been shown yet, so this is the position set during construction, before a
    // window system could move it.
    QCOMPARE(form->pos(), QPoint(189, 99));
  }

  // Rectangles are relative to the control's parent, which is why the input box and the conversion
  // list can both sit at (104, 8). With the window 100 wider, a control tied to both sides gains
  // width (Panel1: 560 to 660), while one tied to the right alone moves (cmdBrowse: x 475 to 575).
  // The 60 extra in height reaches only the log pane and the image.
  void anchoredControlsFollowTheWindow_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<QRect>("resized");  // after 100 wider and 60 taller
    QTest::newRow("Panel1 grows wider") << "Panel1" << QRect(8, 8, 560, 65) << QRect(8, 8, 660, 65);
    QTest::newRow("Panel4 grows wider") << "Panel4" << QRect(8, 80, 560, 137) << QRect(8, 80, 660, 137);
    QTest::newRow("Panel2 stays") << "Panel2" << QRect(8, 224, 233, 121) << QRect(8, 224, 233, 121);
    QTest::newRow("Panel3 grows wider") << "Panel3" << QRect(248, 224, 320, 121) << QRect(248, 224, 420, 121);
    QTest::newRow("input box grows wider") << "EditInputFiles" << QRect(104, 8, 364, 21) << QRect(104, 8, 464, 21);
    QTest::newRow("destination box grows wider") << "EditDestFolder" << QRect(104, 32, 364, 21) << QRect(104, 32, 464, 21);
    QTest::newRow("Browse keeps to the right") << "cmdBrowse" << QRect(475, 8, 75, 23) << QRect(575, 8, 75, 23);
    QTest::newRow("Browse2 keeps to the right") << "cmdBrowse2" << QRect(475, 32, 75, 23) << QRect(575, 32, 75, 23);
    QTest::newRow("conversion list stays") << "cboConversion" << QRect(104, 8, 361, 21) << QRect(104, 8, 361, 21);
    QTest::newRow("Convert stays") << "cmdOpen" << QRect(8, 352, 75, 23) << QRect(8, 352, 75, 23);
    QTest::newRow("Play stays") << "cmdPlay" << QRect(88, 352, 75, 23) << QRect(88, 352, 75, 23);
    QTest::newRow("play time stays") << "lblPlayTime" << QRect(168, 357, 96, 13) << QRect(168, 357, 96, 13);
    QTest::newRow("progress grows wider") << "ProgressFiles" << QRect(272, 352, 294, 23) << QRect(272, 352, 394, 23);
    QTest::newRow("speed box stays") << "EditReplaySpeed" << QRect(96, 56, 41, 21) << QRect(96, 56, 41, 21);
    QTest::newRow("log pane grows both ways") << "memoDump" << QRect(8, 384, 558, 137) << QRect(8, 384, 658, 197);
    QTest::newRow("image grows both ways") << "Image1" << QRect(8, 408, 558, 113) << QRect(8, 408, 658, 173);
  }

  void anchoredControlsFollowTheWindow() {
    QFETCH(QString, control);
    QFETCH(QRect, designed);
    QFETCH(QRect, resized);
    FormWorld world;
    auto form = world.OpenWindow();
    auto* widget = Find<QWidget>(*form, qPrintable(control));
    QCOMPARE(widget->geometry(), designed);

    form->resize(form->width() + 100, form->height() + 60);
    QTRY_COMPARE(widget->geometry(), resized);

    // Back to the designed size, everything is where it was designed.
    form->resize(576, 529);
    // Shrinking again shows that places are derived from the design and that no offset from the
    // first resize is left behind.
    QTRY_COMPARE(widget->geometry(), designed);
  }

  // The frequency display shows its unit right of it, where the panel has
  // room, and each speed box says in a tooltip what its number is.
  void speedBoxesNameTheirUnit() {
    FormWorld world;
    auto form = world.OpenWindow();
    auto* unit = Find<QLabel>(*form, "lblReplayFreqUnit");
    auto* frequency = Find<QLineEdit>(*form, "EditReplayFreq");
    auto* panel = Find<QFrame>(*form, "Panel3");
    QCOMPARE(unit->text(), QString("Hz"));
    VerifyPlacedRightOf(unit, frequency, panel);
    QVERIFY(unit->fontMetrics().horizontalAdvance(unit->text()) <= unit->width());
    QVERIFY(Find<QLineEdit>(*form, "EditReplaySpeed")->toolTip().contains("reload value"));
    QVERIFY(Find<QLineEdit>(*form, "EditReplaySpeedHex")->toolTip().contains("hexadecimal"));
    QVERIFY(frequency->toolTip().contains("in Hz"));
  }

  // The assembler syntax list sits right of the source text's button, in the
  // output-kind panel, over no other control, every item shown whole.
  void asmSyntaxListSitsBesideTheSourceText() {
    FormWorld world;
    auto form = world.OpenWindow();
    auto* list = Find<QComboBox>(*form, "cboAsmSyntax");
    auto* source = Find<QRadioButton>(*form, "optSaveSource");
    auto* panel = Find<QFrame>(*form, "Panel2");
    VerifyPlacedRightOf(list, source, panel);
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QRect field =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    for (int item = 0; item < list->count(); ++item) {
      const QString text = list->itemText(item);
      QVERIFY2(list->fontMetrics().horizontalAdvance(text) <= field.width(), qPrintable(text));
    }
    QCOMPARE(list->accessibleName(), QString("Assembler syntax"));
  }

  // Every caption is whole in Tahoma, the window's font, at the system's
  // scaling (the tests run at 100 %, 125 % and 150 %): a label, radio button,
  // check box or button whose text needs more room than its place has shows
  // the text cut. A system without Tahoma draws the window in a font of its
  // own, which may need more room than the output kinds' panel has.
  void everyCaptionIsWhole() {
    FormWorld world;
    auto form = world.OpenWindow();
    const QString family = QFontInfo(form->font()).family();
    if (family != "Tahoma") QSKIP(qPrintable("the window is drawn in " + family + " here, not in Tahoma"));
    QStringList cut;
    for (QWidget* control : form->findChildren<QWidget*>()) {
      if (!control->isVisible()) continue;
      QString caption;
      int room = 0;
      if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text().isEmpty() || label->wordWrap()) continue;
        caption = label->text();
        room = label->contentsRect().width() - 2 * label->margin();
      } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (button->text().isEmpty()) continue;
        caption = button->text();
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = caption;
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QRadioButton*>(button)) contents = QStyle::SE_RadioButtonContents;
        if (qobject_cast<QCheckBox*>(button)) contents = QStyle::SE_CheckBoxContents;
        room = button->style()->subElementRect(contents, &option, button).width();
      } else {
        continue;
      }
      const int needed = control->fontMetrics().horizontalAdvance(PlainCaption(caption));
      if (needed > room) {
        cut.append(QStringLiteral("%1 (%2 of %3 pixels)").arg(control->objectName()).arg(room).arg(needed));
      }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(FontAndScale(*form) + cut.join(", ")));
  }

  // No two controls shown side by side in a panel, or in the window's lower
  // row, lie over each other, and each lies inside its panel; only the log
  // pane and the picture's hint are in front of the picture, by design.
  void noControlLiesOverAnother() {
    FormWorld world;
    auto form = world.OpenWindow();
    QStringList overlapping;
    QList<QWidget*> parents{form.get()};
    for (QFrame* panel : form->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
      if (panel->objectName().startsWith("Panel")) parents.append(panel);
    }
    for (QWidget* parent : parents) {
      QList<QWidget*> shown;
      for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && child->objectName() != "Image1") shown.append(child);
      }
      for (qsizetype a = 0; a < shown.size(); ++a) {
        if (parent != form.get() && !parent->contentsRect().contains(DrawnArea(shown[a]))) {
          overlapping.append(shown[a]->objectName() + " out of " + parent->objectName());
        }
        for (qsizetype b = a + 1; b < shown.size(); ++b) {
          if (DrawnArea(shown[a]).intersects(DrawnArea(shown[b]))) {
            overlapping.append(shown[a]->objectName() + " over " + shown[b]->objectName());
          }
        }
      }
    }
    QVERIFY2(overlapping.isEmpty(), qPrintable(FontAndScale(*form) + overlapping.join(", ")));
  }

  void windowDoesNotShrinkBelowItsDesignedSize() {
    FormWorld world;
    auto form = world.OpenWindow();

    // QWidget::resize bounds the request by the minimum size, so 400 x 300 ends as 576 x 529 and
    // the anchored controls have nothing to follow.
    form->resize(400, 300);

    QCOMPARE(form->minimumSize(), QSize(576, 529));
    QCOMPARE(form->size(), QSize(576, 529));
    QCOMPARE(Find<QWidget>(*form, "cmdOpen")->geometry(), QRect(8, 352, 75, 23));
    QCOMPARE(Find<QWidget>(*form, "memoDump")->geometry(), QRect(8, 384, 558, 137));
  }

  // Placed in a parent smaller than designed, anchored controls keep their
  // designed places and sizes.
  void anchorsNeverShrinkAControl() {
    QWidget parent;
    parent.resize(200, 100);
    auto* child = new QWidget(&parent);
    child->setGeometry(10, 10, 180, 80);
    // Declared after the parent, so it is destroyed first, while the child it was given still
    // exists. The child's geometry is set before Add, so that the layer meets it at its designed
    // place.
    brasslark::AnchorLayer anchors;
    anchors.Add(child, brasslark::Anchor::Left | brasslark::Anchor::Top | brasslark::Anchor::Right |
                           brasslark::Anchor::Bottom);

    // The child starts with margins of 10 on all four sides. Keeping them in a 50 x 40 parent
    // would squeeze it to 30 x 20; the expected result is the designed 180 x 80, reaching past the
    // parent's edges.
    parent.resize(50, 40);
    anchors.Apply();

    QCOMPARE(child->geometry(), QRect(10, 10, 180, 80));
  }

  void logBringsThePaneBackInFrontOfTheImage() {
    FormWorld world;
    auto form = world.OpenWindow();
    auto* pane = Find<QPlainTextEdit>(*form, "memoDump");
    auto* image = Find<brasslark::ImageControl>(*form, "Image1");
    QVERIFY(image->isHidden());
    // A diagnostic view left the image in place of the pane.
    pane->hide();
    image->show();

    form->Log("after the view");

    QVERIFY(image->isHidden());
    // isVisible is true only if the window itself is shown too, so this test needs OpenWindow
    // rather than MakeForm.
    QVERIFY(pane->isVisible());
    QCOMPARE(LogLines(*form).last(), QString("after the view"));
  }

  void logAppendsLinesAndEmptyLines() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    auto form = world.MakeForm();

    form->Log("");
    form->Log("Finished.");
    form->Log("");
    form->Log("next");

    // Comparing the whole list also catches a missing or doubled line break: an empty message must
    // give exactly one empty entry. The start-up line matters here, because LogLines reports a
    // pane holding only empty text as having no lines.
    QCOMPARE(LogLines(*form), (QStringList{"Using conversion #1: 2 values", "", "Finished.", "", "next"}));
  }

  // The log is the program's report: typing, a paste or a deletion changes
  // nothing in it, and what it shows can still be selected and copied.
  void logPaneTakesNoEdits() {
    FormWorld world;
    auto form = world.OpenWindow();
    auto* pane = Find<QPlainTextEdit>(*form, "memoDump");
    const QString report = pane->toPlainText();
    // With an empty report, the comparisons below would hold even if deleting worked.
    QVERIFY(!report.isEmpty());

    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QTest::keyClicks(pane, "typed");
    QTest::keyClick(pane, Qt::Key_Return);
    // Besides feeding the paste, this puts a known other text on the clipboard, so the copy check
    // at the end cannot pass on what was there before.
    QApplication::clipboard()->setText("pasted");
    QTest::keySequence(pane, QKeySequence::Paste);
    // With everything selected, a Delete that took effect would empty the pane. The selection is
    // also what the Copy below relies on, so no later step may clear it.
    QTest::keySequence(pane, QKeySequence::SelectAll);
    QTest::keyClick(pane, Qt::Key_Delete);
    QTest::keyClick(pane, Qt::Key_Backspace);
    QCOMPARE(pane->toPlainText(), report);

    QTest::keySequence(pane, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), report);
  }

  void logScrollsToTheNewLine() {
    FormWorld world;
    auto form = world.OpenWindow();
    auto* pane = Find<QPlainTextEdit>(*form, "memoDump");
    // Far more lines than a pane 137 pixels high can show, so the last one is in view only if the
    // pane scrolled.
    for (int line = 0; line < 200; ++line) form->Log("line " + std::to_string(line));
    QApplication::processEvents();

    // Looks up the text line at a point 8 pixels above the viewport's bottom edge, which lies
    // inside the lowest visible line rather than on its border.
    QCOMPARE(pane->cursorForPosition(QPoint(4, pane->viewport()->height() - 8)).block().text(), QString("line 199"));
  }

  void surfaceFollowsTheImageOnlyWhileItIsShown() {
    FormWorld world;
    auto form = world.OpenWindow();
    auto* image = Find<brasslark::ImageControl>(*form, "Image1");
    QCOMPARE(form->Image1Surface().size(), QSize(558, 113));

    form->resize(form->width() + 100, form->height() + 60);
    // Waiting for the control's new size first proves that the resize was handled; only then does
    // an unchanged surface mean that it was left alone on purpose.
    QTRY_COMPARE(image->size(), QSize(658, 173));
    QCOMPARE(form->Image1Surface().size(), QSize(558, 113));

    image->show();
    form->resize(form->width() + 10, form->height() + 10);
    // The surface catches up with the whole growth, not just the last step: 558 + 100 + 10 = 668
    // wide and 113 + 60 + 10 = 183 high.
    QTRY_COMPARE(form->Image1Surface().size(), QSize(668, 183));
  }

  void acceleratorsReachTheirControls_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("checks");  // a radio button is checked, other controls take the focus
    QTest::newRow("Alt+I") << Qt::Key_I << "EditInputFiles" << false;
    QTest::newRow("Alt+D") << Qt::Key_D << "EditDestFolder" << false;
    QTest::newRow("Alt+S") << Qt::Key_S << "optSaveData" << true;
    QTest::newRow("Alt+A") << Qt::Key_A << "optSaveSource" << true;
    QTest::newRow("Alt+M") << Qt::Key_M << "cboMachine" << false;
  }

  void acceleratorsReachTheirControls() {
    QFETCH(Qt::Key, key);
    QFETCH(QString, control);
    QFETCH(bool, checks);
    FormWorld world;
    auto form = world.OpenWindow();
    // Shortcuts and keyboard focus work only in the active window, so the key must wait for the
    // activation.
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Focus starts on a control that no row names, so finding it on the target means that the
    // accelerator moved it.
    Find<QPushButton>(*form, "cmdBrowse2")->setFocus();

    QTest::keyClick(form.get(), key, Qt::AltModifier);

    auto* target = Find<QWidget>(*form, qPrintable(control));
    if (checks) {
      QTRY_VERIFY(Find<QRadioButton>(*form, qPrintable(control))->isChecked());
    } else {
      QTRY_COMPARE(QApplication::focusWidget(), target);
    }
  }

  // The Tab key stops at the checked button of each group of radio buttons
  // only, in the group's place in the tab order of its panel: "All into 1
  // file" lies between the output-kind buttons, so the stop moves around it.
  void tabStopsInOrder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("speedSource");
    QTest::addColumn<QStringList>("panel2And3");  // the stops between optBits1 and cmdOpen
    const QStringList speedBoxes{"EditReplaySpeed", "EditReplaySpeedHex", "EditReplayFreq", "EditFlashColor"};
    QTest::newRow("program") << "optSaveExec" << "optSet"
                             << QStringList{"optSaveExec", "chkDelta", "chk1File", "cboMachine"} + speedBoxes +
                                    QStringList{"optSet"};
    QTest::newRow("program, keep speed")
        << "optSaveExec" << "optKeep"
        << QStringList{"optSaveExec", "chkDelta", "chk1File", "cboMachine", "EditFlashColor", "optKeep"};
    QTest::newRow("data") << "optSaveData" << "optSet" << QStringList{"optSaveData", "chk1File"};
    // The assembler syntax beside the source text takes part only with it.
    QTest::newRow("source") << "optSaveSource" << "optSet"
                            << QStringList{"chk1File", "optSaveSource", "cboAsmSyntax"};
  }

  void tabStopsInOrder() {
    QFETCH(QString, kind);
    QFETCH(QString, speedSource);
    QFETCH(QStringList, panel2And3);
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    // Both texts are stored so that Convert and Play are enabled; a disabled button takes no
    // focus, and cmdOpen and cmdPlay would drop out of the expected order.
    world.StoreSettings({{"InputFiles", "in.wav"}, {"DestFolder", "out/"}, {kind + ".Checked", 1}, {speedSource + ".Checked", 1}});
    auto form = world.MakeForm();
    ShowAndWait(*form);
    QApplication::setActiveWindow(form.get());
    auto* start = Find<QLineEdit>(*form, "EditInputFiles");
    start->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), start);
    // The first name is repeated at the end to show that Tab wraps from the log pane back to the
    // input box.
    const QStringList expected = QStringList{"EditInputFiles", "cmdBrowse", "EditDestFolder", "cmdBrowse2",
                                             "cboConversion", "optBits1"} +
                                 panel2And3 + QStringList{"cmdOpen", "cmdPlay", "memoDump", "EditInputFiles"};

    // Forwards with Tab, then back again with Shift+Tab.
    QStringList stops;
    // A stop is recorded before its key is pressed. In the "data" row expected has 12 names, so
    // there are 23 rounds: 11 presses of Tab lead to the last name, then Shift+Tab walks back. The
    // final press happens after the last stop is recorded and is not checked.
    for (int press = 0; press < 2 * expected.size() - 1; ++press) {
      QWidget* focused = QApplication::focusWidget();
      // The conversion list's edit field stands for the list.
      if (focused->parentWidget() && focused->parentWidget()->objectName() == "cboConversion") focused = focused->parentWidget();
      stops << focused->objectName();
      QTest::keyClick(focused, Qt::Key_Tab, press < expected.size() - 1 ? Qt::NoModifier : Qt::ShiftModifier);
    }

    QStringList backwards = expected;
    std::reverse(backwards.begin(), backwards.end());
    // The turning point is recorded once, so the reversed list goes in without its first name.
    QCOMPARE(stops, expected + backwards.mid(1));
  }
};

// Supplies a main that creates the QApplication the widgets need and runs the private slots as
// tests. The moc file is included below because the Q_OBJECT class is defined in this source file,
// not in a header.
QTEST_MAIN(LayoutTest)
#include "Layout_test.moc"

// The two spin controls of the speed panel: arrow clicks and arrow keys step
// the number in their edit box inside the range, and the displays follow.

#include <QClipboard>
#include <QToolButton>

#include "FormTestSupport.h"
#include "main/window/SpinControl.h"

using namespace windowtest;

// Drives the speed and colour spin controls through a real window and reads the results back from
// the form's edit boxes and label. Each test function is paired by Qt Test with the slot of the
// same name plus _data, and runs once for each row there. A run builds its own FormWorld and
// window, so steps taken in one row cannot shift the starting value of the next. Input arrives as
// simulated clicks, key presses or typing, and the checks then compare the number, its hexadecimal
// and frequency displays, or the colour caption.
class SpinControlTest : public QObject {
  Q_OBJECT

 private slots:
  // The speed starts at 128 and moves by 8, so 15 clicks up give 128 + 120 = 248. The 16th would
  // give 256 and is cut to 255; downwards the 16th would give 0 and is cut to 1. The rows with 40
  // clicks show that further clicks at a bound neither wrap nor move the value.
  void clicksStopAtTheBounds_data() {
    QTest::addColumn<QString>("spin");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("text");
    QTest::newRow("speed up by 8") << "UpDownSpeed" << "EditReplaySpeed" << "RightArrow" << 1 << "136";
    QTest::newRow("speed down by 8") << "UpDownSpeed" << "EditReplaySpeed" << "LeftArrow" << 1 << "120";
    QTest::newRow("speed last full step up") << "UpDownSpeed" << "EditReplaySpeed" << "RightArrow" << 15 << "248";
    QTest::newRow("speed stops at 255") << "UpDownSpeed" << "EditReplaySpeed" << "RightArrow" << 16 << "255";
    QTest::newRow("speed stays at 255") << "UpDownSpeed" << "EditReplaySpeed" << "RightArrow" << 40 << "255";
    QTest::newRow("speed stops at 1") << "UpDownSpeed" << "EditReplaySpeed" << "LeftArrow" << 16 << "1";
    QTest::newRow("speed stays at 1") << "UpDownSpeed" << "EditReplaySpeed" << "LeftArrow" << 40 << "1";
    QTest::newRow("colour stops at 15") << "UpDownColor" << "EditFlashColor" << "RightArrow" << 11 << "15";
    QTest::newRow("colour stops at 0") << "UpDownColor" << "EditFlashColor" << "LeftArrow" << 6 << "0";
  }

  void clicksStopAtTheBounds() {
    QFETCH(QString, spin);
    QFETCH(QString, edit);
    QFETCH(QString, arrow);
    QFETCH(int, clicks);
    QFETCH(QString, text);
    // The form is declared after the world, so it is destroyed first when the row ends.
    FormWorld world;
    auto form = world.OpenWindow();
    // The arrow is looked up inside its own spin control, because both controls have children
    // named LeftArrow and RightArrow.
    auto* button = Find<QToolButton>(*Find<brasslark::SpinControl>(*form, qPrintable(spin)), qPrintable(arrow));

    for (int click = 0; click < clicks; ++click) QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(Find<QLineEdit>(*form, qPrintable(edit))->text(), text);
    // The control's own position must agree with the text, or the next step would start from a
    // different number than the one shown.
    QCOMPARE(Find<brasslark::SpinControl>(*form, qPrintable(spin))->Position(), text.toInt());
  }

  // The expected frequency is 886724 divided by the speed, rounded: 886724 / 128 = 6927.5 gives
  // 6928, and speed 1 gives 886724 itself. Twenty presses overshoot both bounds, as 128 + 160 is
  // 288, cut to 255.
  void displaysFollowThePosition_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("frequency");
    // No key is pressed here, so this row checks that the displays are already filled when the
    // window opens.
    QTest::newRow("start") << Qt::Key_Up << 0 << "128" << "$80" << "6928";
    QTest::newRow("one up") << Qt::Key_Up << 1 << "136" << "$88" << "6520";
    QTest::newRow("top") << Qt::Key_Up << 20 << "255" << "$FF" << "3477";
    QTest::newRow("bottom") << Qt::Key_Down << 20 << "1" << "$01" << "886724";
  }

  void displaysFollowThePosition() {
    QFETCH(Qt::Key, key);
    QFETCH(int, presses);
    QFETCH(QString, speed);
    QFETCH(QString, hex);
    QFETCH(QString, frequency);
    FormWorld world;
    auto form = world.OpenWindow();
    auto* edit = Find<QLineEdit>(*form, "EditReplaySpeed");

    // The keys go to the edit box, not to the spin control, so this covers stepping while the box
    // is being edited.
    for (int press = 0; press < presses; ++press) QTest::keyClick(edit, key);

    QCOMPARE(edit->text(), speed);
    QCOMPARE(Find<QLineEdit>(*form, "EditReplaySpeedHex")->text(), hex);
    QCOMPARE(Find<QLineEdit>(*form, "EditReplayFreq")->text(), frequency);
  }

  // Nine presses down and twelve up are enough to reach the ends of the range, so those captions
  // belong to colours 0 and 15.
  void colourKeysNameTheColour_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("caption");
    QTest::newRow("black at the bottom") << Qt::Key_Down << 9 << "(Black)";
    QTest::newRow("light green at the top") << Qt::Key_Up << 12 << "(Light Green)";
    QTest::newRow("cyan") << Qt::Key_Down << 2 << "(Cyan)";
  }

  void colourKeysNameTheColour() {
    QFETCH(Qt::Key, key);
    QFETCH(int, presses);
    QFETCH(QString, caption);
    FormWorld world;
    auto form = world.OpenWindow();
    auto* edit = Find<QLineEdit>(*form, "EditFlashColor");

    for (int press = 0; press < presses; ++press) QTest::keyClick(edit, key);

    QCOMPARE(Find<QLabel>(*form, "lblColor")->text(), caption);
  }

  // Whatever is typed, the displays show the speed byte that Convert takes
  // from the text (its number, low 8 bits kept; 0 for no number, which the
  // timer counts as 65,536 clocks), and the right arrow steps from there.
  void displaysShowTheSpeedConvertTakes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("afterRightArrow");
    QTest::newRow("in range") << "200" << "$C8" << "4434" << "208";
    QTest::newRow("300 wraps to 44") << "300" << "$2C" << "20153" << "52";
    // 2000 is 7 * 256 + 208, so the low byte is 208 and one step makes 216.
    QTest::newRow("2000 wraps to 208") << "2000" << "$D0" << "4263" << "216";
    // The box accepts a number with a $ prefix, but the arrow writes the result back in decimal:
    // $40 is 64, then 72.
    QTest::newRow("hexadecimal") << "$40" << "$40" << "13855" << "72";
    QTest::newRow("-1 wraps to 255") << "-1" << "$FF" << "3477" << "255";
    // The step counts from 0 although the arrows stop at 1, hence 8 and not 9. The frequency is
    // 886724 / 65536 = 13.5, shown as 14.
    QTest::newRow("no number is 0") << "x" << "$00" << "14" << "8";
  }

  void displaysShowTheSpeedConvertTakes() {
    QFETCH(QString, typed);
    QFETCH(QString, hex);
    QFETCH(QString, frequency);
    QFETCH(QString, afterRightArrow);
    FormWorld world;
    auto form = world.OpenWindow();
    auto* edit = Find<QLineEdit>(*form, "EditReplaySpeed");
    // Typed key by key, passing other numbers on the way.
    Retype(edit, typed);

    QCOMPARE(Find<QLineEdit>(*form, "EditReplaySpeedHex")->text(), hex);
    QCOMPARE(Find<QLineEdit>(*form, "EditReplayFreq")->text(), frequency);

    // Clicked only after the displays are checked, since the step replaces the typed text and
    // updates them.
    auto* spin = Find<brasslark::SpinControl>(*form, "UpDownSpeed");
    QTest::mouseClick(Find<QToolButton>(*spin, "RightArrow"), Qt::LeftButton);
    QCOMPARE(edit->text(), afterRightArrow);
  }

  // The two displays show only what the speed gives: typed text, a paste
  // or a deletion changes neither them nor the speed, and what they show
  // can still be selected and copied.
  void displaysTakeNoTyping_data() {
    // The typed values are what the displays would show for speed 64, so a display that passed its
    // input on would move the speed away from 128.
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("hexadecimal") << "EditReplaySpeedHex" << "$40" << "$80";
    QTest::newRow("frequency") << "EditReplayFreq" << "13855" << "6928";
  }

  void displaysTakeNoTyping() {
    QFETCH(QString, display);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    FormWorld world;
    auto form = world.OpenWindow();
    auto* box = Find<QLineEdit>(*form, qPrintable(display));

    Retype(box, typed);
    // The clipboard now holds the typed text, which differs from the text shown, so the last check
    // fails if the copy does nothing.
    QApplication::clipboard()->setText(typed);
    QTest::keySequence(box, QKeySequence::Paste);

    QCOMPARE(Find<QLineEdit>(*form, "EditReplaySpeed")->text(), QString("128"));
    QCOMPARE(Find<QLineEdit>(*form, "EditReplaySpeedHex")->text(), QString("$80"));
    QCOMPARE(Find<QLineEdit>(*form, "EditReplayFreq")->text(), QString("6928"));
    box->selectAll();
    QTest::keySequence(box, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), shown);
  }
};

QTEST_MAIN(SpinControlTest)
#include "SpinControl_test.moc"

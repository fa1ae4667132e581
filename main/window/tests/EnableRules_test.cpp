// The two enable rules of the main window: Convert needs both path texts, and
// the speed and colour controls follow the output kind and the speed source.

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "FormTestSupport.h"
#include "main/window/SpinControl.h"

using namespace windowtest;

namespace {

// The colour at the right end of an edit box, where short texts never reach.
QColor BackgroundOf(QLineEdit* edit) {
  const QImage picture = edit->grab().toImage();
  return picture.pixelColor(picture.width() - 5, picture.height() / 2);
}

}  // namespace

class EnableRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void convertNeedsBothTexts_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("why");  // the tooltip of a greyed Convert
    QTest::newRow("both empty") << "" << "" << false
                                << "Name an input file and a destination folder to convert.";
    QTest::newRow("input only") << "a" << "" << false << "Name a destination folder to convert.";
    QTest::newRow("destination only") << "" << "b" << false << "Name an input file to convert.";
    QTest::newRow("one character each") << "a" << "b" << true << "";
    QTest::newRow("single blanks count") << " " << " " << true << "";
    QTest::newRow("missing paths are not checked") << "/no/such/file.wav" << "/no/such/folder/" << true << "";
  }

  void convertNeedsBothTexts() {
    QFETCH(QString, input);
    QFETCH(QString, destination);
    QFETCH(bool, enabled);
    QFETCH(QString, why);
    FormWorld world;
    auto form = world.OpenWindow();

    QTest::keyClicks(Find<QLineEdit>(*form, "EditInputFiles"), input);
    QTest::keyClicks(Find<QLineEdit>(*form, "EditDestFolder"), destination);

    QCOMPARE(Find<QPushButton>(*form, "cmdOpen")->isEnabled(), enabled);
    QCOMPARE(Find<QPushButton>(*form, "cmdOpen")->toolTip(), why);
    QCOMPARE(Find<QPushButton>(*form, "cmdView")->isEnabled(), enabled);
    QVERIFY(Find<QPushButton>(*form, "cmdView")->isHidden());
  }

  void deletingEitherTextDisablesConvert_data() {
    QTest::addColumn<QString>("emptied");
    QTest::newRow("input") << "EditInputFiles";
    QTest::newRow("destination") << "EditDestFolder";
  }

  void deletingEitherTextDisablesConvert() {
    QFETCH(QString, emptied);
    FormWorld world;
    auto form = world.OpenWindow();
    QTest::keyClicks(Find<QLineEdit>(*form, "EditInputFiles"), "a");
    QTest::keyClicks(Find<QLineEdit>(*form, "EditDestFolder"), "b");
    auto* convert = Find<QPushButton>(*form, "cmdOpen");
    QVERIFY(convert->isEnabled());

    QTest::keyClick(Find<QLineEdit>(*form, qPrintable(emptied)), Qt::Key_Backspace);

    QVERIFY(!convert->isEnabled());
  }

  // A width that cannot tell the conversion's values apart is out of use and
  // says so; a width in use says nothing.
  void greyedWidthButtonsSayWhy_data() {
    QTest::addColumn<int>("conversion");  // 0-based in the list
    QTest::addColumn<QStringList>("why");  // tooltips of 1, 2, 4 and 8 bits
    QTest::newRow("2 values") << 0 << QStringList{"", "", "", ""};
    QTest::newRow("4 values") << 1
                              << QStringList{"Out of use: 1 bit holds 2 values, and this conversion has 4.", "", "", ""};
    QTest::newRow("13 values") << 2
                               << QStringList{"Out of use: 1 bit holds 2 values, and this conversion has 13.",
                                              "Out of use: 2 bits holds 4 values, and this conversion has 13.", "", ""};
  }

  void greyedWidthButtonsSayWhy() {
    QFETCH(int, conversion);
    QFETCH(QStringList, why);
    FormWorld world;
    std::vector<Definition> definitions = TwoDefinitions();
    definitions.push_back({"Thirteen levels", "20;20;20;20;20;20;20;20;20;20;20;20;16",
                           "$90,$91,$92,$93,$94,$95,$96,$97,$98,$B5,$B6,$B7,$B8"});
    world.WriteIni(definitions);
    auto form = world.MakeForm();
    ShowAndWait(*form);
    // Through the list a user picks from, and back again, so that each
    // change of the rule is seen.
    auto* list = Find<QComboBox>(*form, "cboConversion");
    list->setCurrentIndex(2);
    list->setCurrentIndex(conversion);

    const char* buttons[] = {"optBits1", "optBits2", "optBits4", "optBits8"};
    for (int k = 0; k < 4; ++k) {
      auto* button = Find<QRadioButton>(*form, buttons[k]);
      QCOMPARE(button->toolTip(), why[k]);
      QCOMPARE(button->isEnabled(), why[k].isEmpty());
    }
  }

  void optionRule_data() {
    QTest::addColumn<QString>("speedSource");
    QTest::addColumn<QString>("outputKind");
    QTest::addColumn<bool>("sourceButtons");  // optKeep, optSet
    QTest::addColumn<bool>("speed");          // speed box, its spin control, both displays
    QTest::addColumn<bool>("colour");         // colour box and its spin control
    QTest::newRow("program, set speed") << "optSet" << "optSaveExec" << true << true << true;
    QTest::newRow("program, keep speed") << "optKeep" << "optSaveExec" << true << false << true;
    QTest::newRow("data, set speed") << "optSet" << "optSaveData" << false << false << false;
    QTest::newRow("data, keep speed") << "optKeep" << "optSaveData" << false << false << false;
    QTest::newRow("source, set speed") << "optSet" << "optSaveSource" << false << false << false;
    QTest::newRow("source, keep speed") << "optKeep" << "optSaveSource" << false << false << false;
  }

  void optionRule() {
    QFETCH(QString, speedSource);
    QFETCH(QString, outputKind);
    QFETCH(bool, sourceButtons);
    QFETCH(bool, speed);
    QFETCH(bool, colour);
    FormWorld world;
    auto form = world.OpenWindow();
    // Switch the output kind back and forth first, so that the rule has to
    // open the controls again, then make the row's choice.
    QTest::mouseClick(Find<QRadioButton>(*form, "optSaveData"), Qt::LeftButton);
    QTest::mouseClick(Find<QRadioButton>(*form, "optSaveExec"), Qt::LeftButton);
    QTest::mouseClick(Find<QRadioButton>(*form, qPrintable(speedSource)), Qt::LeftButton);
    QTest::mouseClick(Find<QRadioButton>(*form, qPrintable(outputKind)), Qt::LeftButton);
    QVERIFY(Find<QRadioButton>(*form, qPrintable(speedSource))->isChecked());
    QVERIFY(Find<QRadioButton>(*form, qPrintable(outputKind))->isChecked());

    QCOMPARE(Find<QRadioButton>(*form, "optKeep")->isEnabled(), sourceButtons);
    QCOMPARE(Find<QRadioButton>(*form, "optSet")->isEnabled(), sourceButtons);
    QCOMPARE(Find<brasslark::SpinControl>(*form, "UpDownSpeed")->isEnabled(), speed);
    QCOMPARE(Find<brasslark::SpinControl>(*form, "UpDownColor")->isEnabled(), colour);
    const std::pair<const char*, bool> boxes[] = {
        {"EditReplaySpeed", speed}, {"EditReplaySpeedHex", speed}, {"EditReplayFreq", speed}, {"EditFlashColor", colour}};
    const QPalette& standard = QApplication::palette();
    for (const auto& [name, enabled] : boxes) {
      auto* edit = Find<QLineEdit>(*form, name);
      QCOMPARE(edit->isEnabled(), enabled);
      // A box that cannot be used blends into its panel.
      QCOMPARE(BackgroundOf(edit), standard.color(enabled ? QPalette::Base : QPalette::Button));
    }
    // The machine and the delta player go with a program alone.
    QCOMPARE(Find<QComboBox>(*form, "cboMachine")->isEnabled(), outputKind == "optSaveExec");
    // The assembler syntax is one of source text alone.
    QCOMPARE(Find<QComboBox>(*form, "cboAsmSyntax")->isEnabled(), outputKind == "optSaveSource");
    QCOMPARE(Find<QCheckBox>(*form, "chkDelta")->isEnabled(), outputKind == "optSaveExec");
    // Nothing else follows the rule.
    QVERIFY(Find<QCheckBox>(*form, "chk1File")->isEnabled());
    QVERIFY(Find<QComboBox>(*form, "cboConversion")->isEnabled());
    QVERIFY(Find<QRadioButton>(*form, "optBits8")->isEnabled());
  }

  // Widths do not apply to the delta player: ticked for a program, it greys
  // every width button and says why; for packed data or source text the box
  // is out of use and the widths are back.
  void deltaPlayerGreysTheWidths_data() {
    QTest::addColumn<QString>("outputKind");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("widths");
    QTest::newRow("program, delta player") << "optSaveExec" << true << false;
    QTest::newRow("program, packed values") << "optSaveExec" << false << true;
    QTest::newRow("data, delta ticked") << "optSaveData" << true << true;
    QTest::newRow("source, delta ticked") << "optSaveSource" << true << true;
  }

  void deltaPlayerGreysTheWidths() {
    QFETCH(QString, outputKind);
    QFETCH(bool, ticked);
    QFETCH(bool, widths);
    FormWorld world;
    auto form = world.OpenWindow();
    auto* delta = Find<QCheckBox>(*form, "chkDelta");
    // Ticked and cleared first, so that the rule has to give the widths back.
    QTest::mouseClick(delta, Qt::LeftButton);
    QTest::mouseClick(delta, Qt::LeftButton);
    if (ticked) QTest::mouseClick(delta, Qt::LeftButton);
    QTest::mouseClick(Find<QRadioButton>(*form, qPrintable(outputKind)), Qt::LeftButton);
    QCOMPARE(delta->isChecked(), ticked);
    for (const char* name : {"optBits1", "optBits2", "optBits4", "optBits8"}) {
      auto* button = Find<QRadioButton>(*form, name);
      QCOMPARE(button->isEnabled(), widths);
      QCOMPARE(button->toolTip(), widths ? QString() : QString("Out of use: widths do not apply to the delta player."));
    }
    // The width chosen stays chosen.
    QVERIFY(Find<QRadioButton>(*form, "optBits1")->isChecked());
  }
};

QTEST_MAIN(EnableRulesTest)
#include "EnableRules_test.moc"

// The start-up sequence of the main window: settings, definitions, the first
// conversion, then the enable rules; an error ends the sequence and the
// window opens all the same.

#include <QRadioButton>

#include "FormTestSupport.h"

using namespace windowtest;

class FormCreateTest : public QObject {
  Q_OBJECT

 private slots:
  void firstLogLineNamesTheFirstConversion() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    auto form = world.MakeForm();

    QCOMPARE(LogLines(*form), QStringList{"Using conversion #1: 2 values"});
    auto* conversion = Find<QComboBox>(*form, "cboConversion");
    QCOMPARE(conversion->count(), 2);
    QCOMPARE(conversion->currentText(), QString("Two levels"));
    QVERIFY(Find<QRadioButton>(*form, "optBits1")->isChecked());
    QVERIFY(world.boxes->errors.isEmpty());
    ShowAndWait(*form);
  }

  void settingsComeFirstThenDefinitionsThenTheFirstConversion() {
    // The first definition holds an unreadable run, so making it current
    // shows a message: at that moment the stored texts are in their boxes
    // and the list is filled, and the log line is still to come.
    FormWorld world;
    world.WriteIni({{"Broken", "128;x;128", "$90,$98"}, {"Two levels", "128;128", "$90,$98"}});
    world.StoreSettings({{"InputFiles", "in.wav"}, {"DestFolder", "out/"}});
    QString inputAtMessage;
    int listAtMessage = -1;
    QStringList logAtMessage{"not called"};
    world.boxes->onMessage = [&](QWidget& form) {
      inputAtMessage = Find<QLineEdit>(form, "EditInputFiles")->text();
      listAtMessage = Find<QComboBox>(form, "cboConversion")->count();
      logAtMessage = LogLines(form);
    };
    auto form = world.MakeForm();

    QCOMPARE(world.boxes->messages, QStringList{"Could not evaluate: \"x\""});
    QCOMPARE(inputAtMessage, QString("in.wav"));
    QCOMPARE(listAtMessage, 2);
    QCOMPARE(logAtMessage, QStringList());
    QCOMPARE(LogLines(*form), QStringList{"Using conversion #1: 3 values"});
    // The enable rules ran last: both texts are there, so Convert is open.
    QVERIFY(Find<QPushButton>(*form, "cmdOpen")->isEnabled());
  }

  void missingDefinitionsShowTheErrorAndOpenWithAnEmptyList() {
    FormWorld world;  // no convert.ini written
    world.StoreSettings({{"InputFiles", "in.wav"}});
    QStringList logAtError{"not called"};
    world.boxes->onError = [&](QWidget& form) { logAtError = LogLines(form); };
    auto created = world.MakeForm();

    QCOMPARE(world.boxes->errors.size(), 1);
    QVERIFY2(world.boxes->errors.first().contains(world.IniPath()), qPrintable(world.boxes->errors.first()));
    QCOMPARE(logAtError, QStringList());
    QCOMPARE(Find<QComboBox>(*created, "cboConversion")->count(), 0);
    QCOMPARE(LogLines(*created), QStringList());
    // The settings were read before the definitions failed.
    QCOMPARE(Find<QLineEdit>(*created, "EditInputFiles")->text(), QString("in.wav"));
    ShowAndWait(*created);
    QVERIFY(created->isVisible());
  }

  void displaysShowTheComputedSpeedAndColourFromTheStart() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    auto form = world.MakeForm();

    QCOMPARE(Find<QLineEdit>(*form, "EditReplaySpeed")->text(), QString("128"));
    QCOMPARE(Find<QLineEdit>(*form, "EditReplaySpeedHex")->text(), QString("$80"));
    QCOMPARE(Find<QLineEdit>(*form, "EditReplayFreq")->text(), QString("6928"));
    QCOMPARE(Find<QLineEdit>(*form, "EditFlashColor")->text(), QString("5"));
    QCOMPARE(Find<QLabel>(*form, "lblColor")->text(), QString("(Green)"));
  }
};

QTEST_MAIN(FormCreateTest)
#include "FormCreate_test.moc"

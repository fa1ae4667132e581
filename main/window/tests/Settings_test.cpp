// The persisted options: two texts, five flags and the machine's item,
// written when the window is destroyed and read back when the next one
// starts.

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>

#include "FormTestSupport.h"

using namespace windowtest;

namespace {

const char* const OptionNames[] = {"optSaveExec", "optSaveData", "optSaveSource", "optKeep", "optSet"};

// The checked state of the five option buttons, as "10001".
QString CheckedOptions(QWidget& form) {
  QString states;
  for (const char* name : OptionNames) states += Find<QRadioButton>(form, name)->isChecked() ? '1' : '0';
  return states;
}

// The five stored flags in the same form, "-" for a missing one.
QString StoredFlags(const QSettings& settings) {
  QString flags;
  for (const char* name : OptionNames) {
    const QString key = QString::fromLatin1(name) + ".Checked";
    flags += settings.contains(key) ? QString::number(settings.value(key).toInt()) : "-";
  }
  return flags;
}

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void firstRunShowsTheDesignedStateAndStoresEverything() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    {
      auto form = world.MakeForm();
      QCOMPARE(Find<QLineEdit>(*form, "EditInputFiles")->text(), QString());
      QCOMPARE(Find<QLineEdit>(*form, "EditDestFolder")->text(), QString());
      QCOMPARE(CheckedOptions(*form), QString("10001"));
      QVERIFY(!Find<QPushButton>(*form, "cmdOpen")->isEnabled());
    }
    const auto settings = world.OpenSettings();
    QCOMPARE(settings->value("InputFiles").toString(), QString());
    QCOMPARE(settings->value("DestFolder").toString(), QString());
    QCOMPARE(StoredFlags(*settings), QString("10001"));
  }

  void choicesSurviveARestart() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    // Blanks, a comma, wildcards and letters beyond ASCII are kept as typed.
    const QString input = QString::fromUtf8(" Grüße, ünd Töne/*.wav ");
    const QString destination = QString::fromUtf8("/tmp/Ausgabe ß/");
    {
      auto form = world.MakeForm();
      ShowAndWait(*form);
      QTest::mouseClick(Find<QRadioButton>(*form, "optKeep"), Qt::LeftButton);
      QTest::mouseClick(Find<QRadioButton>(*form, "optSaveSource"), Qt::LeftButton);
      Type(Find<QLineEdit>(*form, "EditInputFiles"), input);
      Type(Find<QLineEdit>(*form, "EditDestFolder"), destination);
      // Not kept: the conversion, the width, the speed and the colour.
      auto* conversion = Find<QComboBox>(*form, "cboConversion");
      conversion->setFocus();
      QTest::keyClick(conversion, Qt::Key_Down);
      QCOMPARE(conversion->currentIndex(), 1);
      QTest::mouseClick(Find<QRadioButton>(*form, "optBits8"), Qt::LeftButton);
    }
    {
      const auto settings = world.OpenSettings();
      QCOMPARE(settings->value("InputFiles").toString(), input);
      QCOMPARE(settings->value("DestFolder").toString(), destination);
      QCOMPARE(StoredFlags(*settings), QString("00110"));
    }

    auto form = world.MakeForm();
    QCOMPARE(Find<QLineEdit>(*form, "EditInputFiles")->text(), input);
    QCOMPARE(Find<QLineEdit>(*form, "EditDestFolder")->text(), destination);
    QCOMPARE(CheckedOptions(*form), QString("00110"));
    QVERIFY(Find<QPushButton>(*form, "cmdOpen")->isEnabled());
    QCOMPARE(Find<QComboBox>(*form, "cboConversion")->currentIndex(), 0);
    QVERIFY(Find<QRadioButton>(*form, "optBits1")->isChecked());
    QCOMPARE(Find<QLineEdit>(*form, "EditReplaySpeed")->text(), QString("128"));
    QCOMPARE(Find<QLineEdit>(*form, "EditFlashColor")->text(), QString("5"));
  }

  // A drop-down list is kept as the number of its item: the machine 0 the
  // Plus/4, 1 the C16; the assembler syntax, which is chosen with source
  // text, in the order db, acme, 64tass, ca65, dasm, xa.
  void listSurvivesARestart_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("kind");  // the output kind the list is chosen with
    QTest::addColumn<QString>("designed");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("machine") << "cboMachine" << "optSaveExec" << "Plus/4 (64 KB)" << 1 << "C16, C116 (16 KB)";
    QTest::newRow("assembler syntax") << "cboAsmSyntax" << "optSaveSource" << "db" << 3 << "ca65";
  }

  void listSurvivesARestart() {
    QFETCH(QString, list);
    QFETCH(QString, kind);
    QFETCH(QString, designed);
    QFETCH(int, item);
    QFETCH(QString, chosen);
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    {
      auto form = world.MakeForm();
      ShowAndWait(*form);
      auto* box = Find<QComboBox>(*form, qPrintable(list));
      QCOMPARE(box->currentText(), designed);
      QTest::mouseClick(Find<QRadioButton>(*form, qPrintable(kind)), Qt::LeftButton);
      box->setFocus();
      for (int step = 0; step < item; ++step) QTest::keyClick(box, Qt::Key_Down);
      QCOMPARE(box->currentText(), chosen);
    }
    QCOMPARE(world.OpenSettings()->value(list + ".ItemIndex").toInt(), item);

    auto form = world.MakeForm();
    QCOMPARE(Find<QComboBox>(*form, qPrintable(list))->currentIndex(), item);
    QVERIFY(world.boxes->errors.isEmpty());
  }

  // The delta player's box is kept as a flag, as the radio buttons are.
  void deltaPlayerSurvivesARestart() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    {
      auto form = world.MakeForm();
      ShowAndWait(*form);
      auto* delta = Find<QCheckBox>(*form, "chkDelta");
      QVERIFY(!delta->isChecked());
      QTest::mouseClick(delta, Qt::LeftButton);
    }
    QCOMPARE(world.OpenSettings()->value("chkDelta.Checked").toInt(), 1);

    auto form = world.MakeForm();
    QVERIFY(Find<QCheckBox>(*form, "chkDelta")->isChecked());
    QVERIFY(!Find<QRadioButton>(*form, "optBits1")->isEnabled());
    QVERIFY(world.boxes->errors.isEmpty());
  }

  void storedValuesAreReadAsTheyStand_data() {
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<bool>("convert");
    QTest::addColumn<bool>("speedBox");
    QTest::newRow("input text only: missing flags keep the designed choice")
        << QVariantMap{{"InputFiles", "in.wav"}} << "10001" << false << true;
    QTest::newRow("flag 2 reads checked")
        << QVariantMap{{"InputFiles", "a"}, {"DestFolder", "b"}, {"optSaveData.Checked", 2}, {"optKeep.Checked", 2}}
        << "01010" << true << false;
    QTest::newRow("any other non-zero flag reads checked")
        << QVariantMap{{"optSaveExec.Checked", -1}, {"optSet.Checked", 4294967295u}} << "10001" << false << true;
    QTest::newRow("one flag of a group set, the others 0")
        << QVariantMap{{"optSaveExec.Checked", 0}, {"optSaveData.Checked", 0}, {"optSaveSource.Checked", 1},
                       {"optKeep.Checked", 1}, {"optSet.Checked", 0}}
        << "00110" << false << false;
    // Every group keeps exactly one choice: flags that pick none or several
    // of its buttons give its designed one.
    QTest::newRow("two flags of a group give its designed choice")
        << QVariantMap{{"optSaveData.Checked", 1}, {"optSaveSource.Checked", 1}, {"optKeep.Checked", 1},
                       {"optSet.Checked", 1}}
        << "10001" << false << true;
    QTest::newRow("zero flags give the designed choice")
        << QVariantMap{{"optSaveExec.Checked", 0}, {"optSaveData.Checked", 0}, {"optSaveSource.Checked", 0},
                       {"optKeep.Checked", 0}, {"optSet.Checked", 0}}
        << "10001" << false << true;
  }

  void storedValuesAreReadAsTheyStand() {
    QFETCH(QVariantMap, stored);
    QFETCH(QString, checked);
    QFETCH(bool, convert);
    QFETCH(bool, speedBox);
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    std::vector<std::pair<QString, QVariant>> values(stored.keyValueBegin(), stored.keyValueEnd());
    world.StoreSettings(values);

    auto form = world.MakeForm();

    QCOMPARE(CheckedOptions(*form), checked);
    QCOMPARE(Find<QLineEdit>(*form, "EditDestFolder")->text(), stored.value("DestFolder").toString());
    QCOMPARE(Find<QPushButton>(*form, "cmdOpen")->isEnabled(), convert);
    QCOMPARE(Find<QLineEdit>(*form, "EditReplaySpeed")->isEnabled(), speedBox);
    QVERIFY(world.boxes->errors.isEmpty());
    QCOMPARE(LogLines(*form), QStringList{"Using conversion #1: 2 values"});
  }

  // Stored besides the wrong value: "in", "dest" and the flags 0 1 0 1 0
  // (data, keep). Only the wrong value's control keeps its designed state
  // (empty texts; a flag unchecked), a group left without a choice gets its
  // designed one (exec, set), and the rest of the start-up runs. Once the
  // window is on screen, one box names the control by its caption and says
  // what it shows; closing the window stores every control as it stands.
  void eachUnreadableValueKeepsOnlyItsOwnControl_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("inPlace");  // the box's line about the control
    const QVariant list(QStringList{"a", "b"});
    QTest::newRow("list for the input text") << "InputFiles" << list << "" << "dest" << "01010"
                                             << "\"Input file(s)\" is empty.";
    QTest::newRow("list for the destination") << "DestFolder" << list << "in" << "" << "01010"
                                              << "\"Destination folder\" is empty.";
    QTest::newRow("word for optSaveExec") << "optSaveExec.Checked" << QVariant("abc") << "in" << "dest" << "01010"
                                          << "\"Executable program\" is not selected; \"Sample Data only\" is.";
    QTest::newRow("word for optSaveData") << "optSaveData.Checked" << QVariant("abc") << "in" << "dest" << "10010"
                                          << "\"Sample Data only\" is not selected; \"Executable program\" is.";
    QTest::newRow("empty text for optSaveSource")
        << "optSaveSource.Checked" << QVariant("") << "in" << "dest" << "01010"
        << "\"Sample Data only (as source)\" is not selected; \"Sample Data only\" is.";
    QTest::newRow("word for optKeep") << "optKeep.Checked" << QVariant("abc") << "in" << "dest" << "01001"
                                      << "\"Keep sample's speed\" is not selected; \"Set sample's speed to:\" is.";
    QTest::newRow("optSet beyond 32 bits")
        << "optSet.Checked" << QVariant("4294967296") << "in" << "dest" << "01010"
        << "\"Set sample's speed to:\" is not selected; \"Keep sample's speed\" is.";
    QTest::newRow("word for the machine") << "cboMachine.ItemIndex" << QVariant("abc") << "in" << "dest" << "01010"
                                          << "\"Machine\" shows \"Plus/4 (64 KB)\".";
    QTest::newRow("no machine of that number") << "cboMachine.ItemIndex" << QVariant(2) << "in" << "dest" << "01010"
                                               << "\"Machine\" shows \"Plus/4 (64 KB)\".";
    // The syntax list has no label: it is named as a screen reader names it.
    QTest::newRow("word for the syntax") << "cboAsmSyntax.ItemIndex" << QVariant("acme") << "in" << "dest" << "01010"
                                         << "\"Assembler syntax\" shows \"db\".";
    QTest::newRow("no syntax of that number") << "cboAsmSyntax.ItemIndex" << QVariant(6) << "in" << "dest"
                                              << "01010" << "\"Assembler syntax\" shows \"db\".";
    QTest::newRow("word for the delta player") << "chkDelta.Checked" << QVariant("abc") << "in" << "dest" << "01010"
                                               << "\"Delta player\" is not ticked.";
  }

  void eachUnreadableValueKeepsOnlyItsOwnControl() {
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QString, input);
    QFETCH(QString, destination);
    QFETCH(QString, checked);
    QFETCH(QString, inPlace);
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    world.StoreSettings({{"InputFiles", "in"}, {"DestFolder", "dest"}, {"optSaveExec.Checked", 0},
                         {"optSaveData.Checked", 1}, {"optSaveSource.Checked", 0}, {"optKeep.Checked", 1},
                         {"optSet.Checked", 0}});
    world.StoreSettings({{name, value}});
    bool shownAtBox = false;
    world.boxes->onError = [&](QWidget& form) { shownAtBox = form.isVisible(); };

    auto form = world.MakeForm();

    QCOMPARE(Find<QLineEdit>(*form, "EditInputFiles")->text(), input);
    QCOMPARE(Find<QLineEdit>(*form, "EditDestFolder")->text(), destination);
    QCOMPARE(CheckedOptions(*form), checked);
    QCOMPARE(Find<QComboBox>(*form, "cboMachine")->currentIndex(), 0);
    QCOMPARE(Find<QComboBox>(*form, "cboAsmSyntax")->currentIndex(), 0);
    // The rest of the start-up ran.
    QCOMPARE(Find<QComboBox>(*form, "cboConversion")->count(), 2);
    QCOMPARE(LogLines(*form), QStringList{"Using conversion #1: 2 values"});
    QCOMPARE(Find<QPushButton>(*form, "cmdOpen")->isEnabled(), !input.isEmpty() && !destination.isEmpty());
    // The box waits for the window to be on screen.
    QVERIFY(world.boxes->errors.isEmpty());
    ShowAndWait(*form);
    QTRY_COMPARE(world.boxes->errors.size(), 1);
    QVERIFY(shownAtBox);
    QCOMPARE(world.boxes->errors.first(),
             "Some settings saved by the last run could not be read; in their place:\n" + inPlace +
                 "\nThey are saved as they stand when the window closes.");

    form.reset();
    const auto settings = world.OpenSettings();
    QCOMPARE(settings->value("InputFiles").toString(), input);
    QCOMPARE(settings->value("DestFolder").toString(), destination);
    QCOMPARE(StoredFlags(*settings), checked);
    QCOMPARE(world.boxes->errors.size(), 1);

    // Told once: the next start reads what was stored and says nothing.
    auto next = world.MakeForm();
    ShowAndWait(*next);
    QCOMPARE(CheckedOptions(*next), checked);
    QTest::qWait(50);
    QCOMPARE(world.boxes->errors.size(), 1);
  }

  // A flag of the wrong type in each group, beside a 0 for the others:
  // every group still has its one choice, so the speed box is in use and
  // Convert writes a program.
  void wrongTypesLeaveNoGroupWithoutAChoice() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    world.StoreSettings({{"optSaveExec.Checked", 0}, {"optSaveData.Checked", 0},
                         {"optSaveSource.Checked", "99999999999"}, {"optKeep.Checked", "abc"},
                         {"optSet.Checked", 0}});

    auto form = world.MakeForm();
    ShowAndWait(*form);

    QCOMPARE(CheckedOptions(*form), QString("10001"));
    QVERIFY(Find<QLineEdit>(*form, "EditReplaySpeed")->isEnabled());
    QTRY_COMPARE(world.boxes->errors.size(), 1);
    const QString& box = world.boxes->errors.first();
    QVERIFY2(box.contains("\"Sample Data only (as source)\" is not selected; \"Executable program\" is.") &&
                 box.contains("\"Keep sample's speed\" is not selected; \"Set sample's speed to:\" is."),
             qPrintable(box));
  }

  void oneBoxNamesEveryUnreadableValue() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    world.StoreSettings({{"InputFiles", QStringList{"a", "b"}}, {"DestFolder", "dest"}, {"optKeep.Checked", "x"}});

    auto form = world.MakeForm();
    ShowAndWait(*form);

    QTRY_COMPARE(world.boxes->errors.size(), 1);
    const QString& box = world.boxes->errors.first();
    QVERIFY2(box.contains("\"Input file(s)\"") && box.contains("\"Keep sample's speed\"") &&
                 !box.contains("Destination folder"),
             qPrintable(box));
    // Told in the user's words: captions, not the names the store uses.
    QVERIFY2(!box.contains("InputFiles") && !box.contains("optKeep") && !box.contains("32-bit"), qPrintable(box));
    QCOMPARE(Find<QLineEdit>(*form, "EditDestFolder")->text(), QString("dest"));
  }

  // A control the user changed is saved even though its value could not be read.
  void aChangedControlReplacesItsUnreadableValue() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    world.StoreSettings({{"InputFiles", QStringList{"a", "b"}}, {"optKeep.Checked", "x"}, {"optSet.Checked", "y"}});
    {
      auto form = world.MakeForm();
      ShowAndWait(*form);
      Type(Find<QLineEdit>(*form, "EditInputFiles"), "typed");
      QTest::mouseClick(Find<QRadioButton>(*form, "optKeep"), Qt::LeftButton);
    }
    const auto settings = world.OpenSettings();
    QCOMPARE(settings->value("InputFiles").toString(), QString("typed"));
    QCOMPARE(StoredFlags(*settings), QString("10010"));
  }

  // A store that cannot be read at all: every control keeps its designed
  // state, the start-up goes on, and the store is left alone at the end,
  // even when the user has changed a control.
  void anUnreadableStoreIsReportedAndLeftAlone() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    // A folder where the store's file should be.
    QVERIFY(QDir().mkpath(world.SettingsPath()));
    {
      auto form = world.MakeForm();
      QCOMPARE(CheckedOptions(*form), QString("10001"));
      QCOMPARE(LogLines(*form), QStringList{"Using conversion #1: 2 values"});
      ShowAndWait(*form);
      QTRY_COMPARE(world.boxes->errors.size(), 1);
      QCOMPARE(world.boxes->errors.first(),
               "The settings saved by the last run could not be read from " + world.SettingsPath() +
                   "; in their place:\n"
                   "\"Input file(s)\" is empty.\n"
                   "\"Destination folder\" is empty.\n"
                   "\"Executable program\" is selected.\n"
                   "\"Sample Data only\" is not selected; \"Executable program\" is.\n"
                   "\"Sample Data only (as source)\" is not selected; \"Executable program\" is.\n"
                   "\"Keep sample's speed\" is not selected; \"Set sample's speed to:\" is.\n"
                   "\"Set sample's speed to:\" is selected.\n"
                   "\"Machine\" shows \"Plus/4 (64 KB)\".\n"
                   "\"Assembler syntax\" shows \"db\".\n"
                   "\"Delta player\" is not ticked.\n"
                   "That store is left as it is when the window closes.");
      QTest::mouseClick(Find<QRadioButton>(*form, "optKeep"), Qt::LeftButton);
    }
    QVERIFY(QFileInfo(world.SettingsPath()).isDir());
    // Writing it would have failed with a box of its own.
    QCOMPARE(world.boxes->errors.size(), 1);
  }

  void aStoreThatCannotBeWrittenIsReported() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    // A plain file where the store's folder should be.
    world.WriteFile(world.Path("blocked"), "x");
    brasslark::FormMainSetup setup = world.Setup();
    const QString unwritable = world.Path("blocked/settings.conf");
    setup.openSettings = [unwritable] { return std::make_unique<QSettings>(unwritable, QSettings::IniFormat); };
    {
      brasslark::TFormMain form(setup);
      QVERIFY(world.boxes->errors.isEmpty());
    }
    QCOMPARE(world.boxes->errors.size(), 1);
    QVERIFY2(world.boxes->errors.first().contains(unwritable), qPrintable(world.boxes->errors.first()));
  }
};

QTEST_MAIN(SettingsTest)
#include "Settings_test.moc"

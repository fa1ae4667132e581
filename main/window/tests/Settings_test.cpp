// The persisted options: two texts and five flags, written when the window
// is destroyed and read back when the next one starts.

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

  void storedValuesAreReadAsTheyStand_data() {
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<bool>("convert");
    QTest::addColumn<bool>("speedBox");
    QTest::newRow("input text only: nothing checked")
        << QVariantMap{{"InputFiles", "in.wav"}} << "00000" << false << false;
    QTest::newRow("flag 2 reads checked")
        << QVariantMap{{"InputFiles", "a"}, {"DestFolder", "b"}, {"optSaveData.Checked", 2}, {"optKeep.Checked", 2}}
        << "01010" << true << false;
    QTest::newRow("any other non-zero flag reads checked")
        << QVariantMap{{"optSaveExec.Checked", -1}, {"optSet.Checked", 4294967295u}} << "10001" << false << true;
    QTest::newRow("a later flag of the group wins")
        << QVariantMap{{"optSaveExec.Checked", 1}, {"optSaveSource.Checked", 1}} << "00100" << false << false;
    QTest::newRow("zero flags clear the designed choice")
        << QVariantMap{{"optSaveExec.Checked", 0}, {"optSet.Checked", 0}} << "00000" << false << false;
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

  void wrongTypeEndsTheStartUp_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("destination");  // what the destination box holds afterwards
    QTest::addColumn<QString>("checked");      // the five option buttons afterwards
    // Stored besides the wrong value: "in", "dest" and the flags 0 1 0 1 0.
    // Values before the wrong one are read, the ones behind it are not.
    QTest::newRow("list for the input text") << "InputFiles" << QVariant(QStringList{"a", "b"}) << "" << "10001";
    QTest::newRow("list for the destination") << "DestFolder" << QVariant(QStringList{"a", "b"}) << "" << "10001";
    QTest::newRow("word for the first flag") << "optSaveExec.Checked" << QVariant("abc") << "dest" << "10001";
    QTest::newRow("empty text for a flag") << "optKeep.Checked" << QVariant("") << "dest" << "01001";
    QTest::newRow("flag beyond 32 bits") << "optSet.Checked" << QVariant("4294967296") << "dest" << "01010";
  }

  void wrongTypeEndsTheStartUp() {
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QString, destination);
    QFETCH(QString, checked);
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    world.StoreSettings({{"InputFiles", "in"}, {"DestFolder", "dest"}, {"optSaveExec.Checked", 0},
                         {"optSaveData.Checked", 1}, {"optSaveSource.Checked", 0}, {"optKeep.Checked", 1},
                         {"optSet.Checked", 0}});
    world.StoreSettings({{name, value}});

    auto form = world.MakeForm();

    QCOMPARE(world.boxes->errors.size(), 1);
    QVERIFY2(world.boxes->errors.first().contains('"' + name + '"'), qPrintable(world.boxes->errors.first()));
    QCOMPARE(Find<QLineEdit>(*form, "EditDestFolder")->text(), destination);
    QCOMPARE(CheckedOptions(*form), checked);
    // The rest of the start-up did not run: no definitions, no log line.
    QCOMPARE(Find<QComboBox>(*form, "cboConversion")->count(), 0);
    QCOMPARE(LogLines(*form), QStringList());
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

// A system without a sound output: Play is out of use, its tooltip says why,
// and the log says once, at start, that playing needs a sound device. The
// test's process names a sound server that does not exist, so that the
// system's own output finds none, whether a server runs or not.

#include <QPushButton>

#include "FormTestSupport.h"

using namespace windowtest;

class NoSoundDeviceTest : public QObject {
  Q_OBJECT

 private slots:
  void playIsOutOfUseAndTheLogSaysWhy() {
    FormWorld world;
    world.sound = nullptr;  // the system's own output
    world.WriteIni(TwoDefinitions());
    world.StoreSettings({{"InputFiles", "in.wav"}, {"DestFolder", "out/"}});
    auto form = world.MakeForm();
    ShowAndWait(*form);

    QVERIFY(form->cmdOpen->isEnabled());
    QVERIFY(!form->cmdPlay->isEnabled());
    QCOMPARE(form->cmdPlay->toolTip(), QString("No sound output was found; playing needs a sound device."));
    QCOMPARE(LogLines(*form), (QStringList{"Using conversion #1: 2 values",
                                           "Warning: no sound output was found; playing needs a sound device."}));
    // Typing does not bring it back.
    QTest::keyClicks(form->EditInputFiles, "x");
    QVERIFY(!form->cmdPlay->isEnabled());
  }
};

int main(int argc, char** argv) {
  // Set before anything asks for the sound outputs.
  qputenv("PULSE_SERVER", "unix:/nonexistent/brasslark-no-sound-server");
  QApplication application(argc, argv);
  NoSoundDeviceTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "NoSoundDevice_test.moc"

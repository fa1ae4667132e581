#pragma once

// Shared by the window's Qt Test programs: a window whose definitions file,
// settings store and message boxes all live in a temporary folder, so that a
// test never touches the user's files or settings and no box ever waits.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "main/sound/SoundOutput.h"
#include "main/window/TFormMain.h"

namespace windowtest {

// Records every box instead of showing it. onMessage and onError, when set,
// run at the moment the box would open with the window that opens it, so a
// test can see how far the window got.
class RecordingMessageBoxes : public brasslark::MessageBoxes {
 public:
  void Message(QWidget* parent, const QString& text) override {
    messages.append(text);
    if (onMessage) onMessage(*parent);
  }
  void Error(QWidget* parent, const QString& text) override {
    errors.append(text);
    if (onError) onError(*parent);
  }

  QStringList messages;
  QStringList errors;
  std::function<void(QWidget&)> onMessage;
  std::function<void(QWidget&)> onError;
};

// A sound output that plays nothing but takes as long as each sound lasts,
// for tests of the window rather than of what it plays; it keeps every sound
// it is given. Like the real output it reports starts and ends through the
// event loop, never from inside a call.
class QuietSoundOutput : public brasslark::SoundOutput {
 public:
  QuietSoundOutput() {
    end_.setSingleShot(true);
    QObject::connect(&end_, &QTimer::timeout, [this] { Finish(); });
  }

  bool HasDevice() const override { return hasDevice; }
  int Play(brasslark::Sound sound) override {
    Finish();
    sounds.push_back(sound);
    playing_ = ++last_;
    clock_.start();
    end_.start(static_cast<int>(sound.Seconds() * 1000));
    QTimer::singleShot(0, this, [this, id = playing_] { emit Started(id); });
    return playing_;
  }
  void Stop() override {
    ++stops;
    Finish();
  }
  double PlayedSeconds() const override {
    if (sounds.empty()) return 0.0;
    return playing_ != 0 ? std::min(clock_.elapsed() / 1000.0, sounds.back().Seconds()) : played_;
  }

  bool hasDevice = true;
  std::vector<brasslark::Sound> sounds;
  int stops = 0;

 private:
  void Finish() {
    if (playing_ == 0) return;
    played_ = PlayedSeconds();
    end_.stop();
    QTimer::singleShot(0, this, [this, id = playing_] { emit Ended(id, QString()); });
    playing_ = 0;
  }

  QTimer end_;
  QElapsedTimer clock_;
  int last_ = 0;
  int playing_ = 0;
  double played_ = 0.0;
};

// The largest time between two runs of the event loop's timers while they
// are measured.
class TimerGaps {
 public:
  TimerGaps() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      largest_ = std::max(largest_, clock_.restart());
    });
  }
  void Start() {
    largest_ = 0;
    clock_.start();
    timer_.start();
  }
  qint64 Stop() {
    timer_.stop();
    return std::max(largest_, clock_.elapsed());
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 largest_ = 0;
};

// How long the event loop may stand still while the window works beside it.
// Under the sanitizers every line of the window's own code runs several
// times slower, so the bound there only shows that the loop keeps turning.
#ifdef BRASSLARK_SANITIZED_BUILD
constexpr qint64 LongestEventLoopGapMs = 400;
#else
constexpr qint64 LongestEventLoopGapMs = 100;
#endif

// One definition of convert.ini: name line, ranges line, player-table line.
struct Definition {
  QByteArray name;
  QByteArray ranges;
  QByteArray playerTable;
};

// Two levels (values 0 and 1, at 1 bit) and four levels (at 2 bits).
inline std::vector<Definition> TwoDefinitions() {
  return {{"Two levels", "128;128", "$90,$98"}, {"Four levels", "64;64;64;64", "$90,$93,$96,$98"}};
}

// A temporary folder holding the window's definitions and settings.
class FormWorld {
 public:
  FormWorld() {
    // Whatever might still open the default store is sent to Qt's test area.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(folder.isValid());
  }

  QString Path(const QString& name) const { return folder.filePath(name); }
  QString IniPath() const { return Path("convert.ini"); }
  QString SettingsPath() const { return Path("settings.conf"); }

  void WriteFile(const QString& path, const QByteArray& bytes) const {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
  }

  // convert.ini with CR LF line ends and a blank line between definitions.
  void WriteIni(const std::vector<Definition>& definitions) const {
    QByteArray text;
    for (const Definition& definition : definitions) {
      text += definition.name + "\r\n" + definition.ranges + "\r\n" + definition.playerTable + "\r\n\r\n";
    }
    WriteFile(IniPath(), text);
  }

  std::unique_ptr<QSettings> OpenSettings() const {
    return std::make_unique<QSettings>(SettingsPath(), QSettings::IniFormat);
  }

  // Values put into the store before the window starts.
  void StoreSettings(const std::vector<std::pair<QString, QVariant>>& values) const {
    const auto settings = OpenSettings();
    for (const auto& [name, value] : values) settings->setValue(name, value);
    settings->sync();
  }

  brasslark::FormMainSetup Setup() {
    brasslark::FormMainSetup setup;
    setup.conversionsPath = IniPath();
    const QString settingsPath = SettingsPath();
    setup.openSettings = [settingsPath] { return std::make_unique<QSettings>(settingsPath, QSettings::IniFormat); };
    setup.messageBoxes = boxes;
    setup.sound = sound;
    return setup;
  }

  std::unique_ptr<brasslark::TFormMain> MakeForm() { return std::make_unique<brasslark::TFormMain>(Setup()); }

  // The window over the two definitions, shown on the (offscreen) screen.
  std::unique_ptr<brasslark::TFormMain> OpenWindow() {
    WriteIni(TwoDefinitions());
    auto form = MakeForm();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) qFatal("the window was not shown");
    return form;
  }

  QTemporaryDir folder;
  std::shared_ptr<RecordingMessageBoxes> boxes = std::make_shared<RecordingMessageBoxes>();
  // The window's sound output: empty for the system's own.
  std::shared_ptr<brasslark::SoundOutput> sound = std::make_shared<QuietSoundOutput>();
};

template <typename Control>
Control* Find(QWidget& form, const char* name) {
  auto* control = form.findChild<Control*>(QString::fromLatin1(name));
  if (!control) qFatal("no control named %s", name);
  return control;
}

// The log pane's lines; an empty pane has none.
inline QStringList LogLines(QWidget& form) {
  const QString text = Find<QPlainTextEdit>(form, "memoDump")->toPlainText();
  return text.isEmpty() ? QStringList() : text.split('\n');
}

// Types text key by key, letters beyond ASCII included.
inline void Type(QWidget* control, const QString& text) {
  for (const QChar character : text) {
    QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(character), Qt::NoModifier);
  }
}

// Replaces the text of an edit box the way a user does: select all, type.
inline void Retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

// Presses Convert and waits until its batch, run on a thread of its own, has
// ended and its log is in the pane.
inline void PressConvertAndWait(brasslark::TFormMain& form) {
  QTest::mouseClick(Find<QPushButton>(form, "cmdOpen"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!form.BatchRunning(), 120000);
}

inline void ShowAndWait(QWidget& form) {
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
}

}  // namespace windowtest

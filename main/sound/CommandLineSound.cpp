#include "main/sound/CommandLineSound.h"

#include <QEventLoop>
#include <QtGlobal>

namespace brasslark {

namespace {

// The application object's arguments: Qt keeps a reference to them.
int applicationArgumentCount = 1;
char applicationName[] = "brasslark-cli";
char* applicationArguments[] = {applicationName, nullptr};

QtMessageHandler previousHandler = nullptr;

// Qt's own notes about the sound system (such as a server that does not
// answer) are no part of a command's report, which says in its own words
// what went wrong; only Qt's critical messages get through.
void KeepQtNotesQuiet(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if ((type == QtCriticalMsg || type == QtFatalMsg) && previousHandler) previousHandler(type, context, message);
}

}  // namespace

CommandLineSound::CommandLineSound() {
  previousHandler = qInstallMessageHandler(KeepQtNotesQuiet);
  if (!QCoreApplication::instance()) {
    application_ = std::make_unique<QCoreApplication>(applicationArgumentCount, applicationArguments);
  }
  output_ = std::make_unique<DeviceSoundOutput>();
}

CommandLineSound::~CommandLineSound() {
  output_.reset();
  application_.reset();
  qInstallMessageHandler(previousHandler);
}

void CommandLineSound::PlayToEnd(const Sound& sound) {
  QEventLoop loop;
  QString failure;
  int id = 0;
  QObject::connect(output_.get(), &SoundOutput::Ended, &loop, [&](int ended, const QString& error) {
    if (ended != id) return;
    failure = error;
    loop.quit();
  });
  // The end is reported through the loop, so it cannot come before it runs.
  id = output_->Play(sound);
  loop.exec();
  if (!failure.isEmpty()) throw SoundError(failure.toStdString());
}

}  // namespace brasslark

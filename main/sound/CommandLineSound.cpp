#include "main/sound/CommandLineSound.h"

#include <QEventLoop>

namespace brasslark {

namespace {

// The application object's arguments: Qt keeps a reference to them.
int applicationArgumentCount = 1;
char applicationName[] = "brasslark-cli";
char* applicationArguments[] = {applicationName, nullptr};

}  // namespace

CommandLineSound::CommandLineSound() {
  if (!QCoreApplication::instance()) {
    application_ = std::make_unique<QCoreApplication>(applicationArgumentCount, applicationArguments);
  }
  output_ = std::make_unique<DeviceSoundOutput>();
}

CommandLineSound::~CommandLineSound() {
  output_.reset();
  application_.reset();
}

void CommandLineSound::PlayToEnd(const Sound& sound) {
  QEventLoop loop;
  QString failure;
  const int id = output_->Play(sound);
  QObject::connect(output_.get(), &SoundOutput::Ended, &loop, [&](int ended, const QString& error) {
    if (ended != id) return;
    failure = error;
    loop.quit();
  });
  loop.exec();
  if (!failure.isEmpty()) throw SoundError(failure.toStdString());
}

}  // namespace brasslark

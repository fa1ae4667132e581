#include "main/window/AboutBox.h"

#include <QAction>
#include <QWidget>

namespace brasslark {

QString AboutText(const QString& conversionsPath) {
  return QStringLiteral("Quendrel's Brasslark " BRASSLARK_VERSION "\n\n"
                        "Turns sound samples and recordings into data and runnable programs for the "
                        "Commodore Plus/4 and C16.\n\n"
                        "Conversions: ") +
         conversionsPath;
}

void AddAboutEntry(QWidget* window, std::function<void()> show) {
  auto* about = new QAction(QStringLiteral("&About Quendrel's Brasslark"), window);
  about->setObjectName(QStringLiteral("actionAbout"));
  QObject::connect(about, &QAction::triggered, window, std::move(show));
  window->addAction(about);
  // Panels and labels leave a right click to the window, which shows its
  // actions; edit boxes and the log pane keep their own menus.
  window->setContextMenuPolicy(Qt::ActionsContextMenu);
}

}  // namespace brasslark

// The About box: a right click on the window's panels offers it, and it names
// the program's version and the definitions file the window reads.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include "FormTestSupport.h"
#include "support/ProjectVersion.h"

using namespace windowtest;

namespace {

// Right-clicks control and returns the entries of the menu that opens, after
// choosing the one whose text is choice (if any) or closing the menu. A menu
// may run its own event loop or open and return (as text boxes do): either
// way the menu is looked at once the events of the click are handled.
QStringList RightClickMenu(QWidget* control, const QString& choice) {
  QStringList entries;
  bool lookedAt = false;
  QTimer::singleShot(0, control, [&] {
    lookedAt = true;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      entries.append(action->text());
      if (action->text() == choice) chosen = action;
    }
    if (chosen) {
      menu->setActiveAction(chosen);
      QTest::keyClick(menu, Qt::Key_Return);
    } else {
      menu->close();
    }
  });
  const QPoint inside(control->width() - 4, control->height() - 4);
  QContextMenuEvent event(QContextMenuEvent::Mouse, inside, control->mapToGlobal(inside));
  QApplication::sendEvent(control, &event);
  for (int wait = 0; wait < 500 && !lookedAt; ++wait) QTest::qWait(10);
  return entries;
}

}  // namespace

class AboutTest : public QObject {
  Q_OBJECT

 private slots:
  void rightClickOnAPanelOffersTheAboutBox_data() {
    QTest::addColumn<QString>("control");
    for (const char* name : {"Panel1", "Panel4", "Panel2", "Panel3", "lblDest", "optSaveExec"}) {
      QTest::newRow(name) << QString(name);
    }
  }

  void rightClickOnAPanelOffersTheAboutBox() {
    QFETCH(QString, control);
    FormWorld world;
    auto form = world.OpenWindow();
    const QString about = "&About Quendrel's Brasslark";
    const QStringList entries = RightClickMenu(Find<QWidget>(*form, control.toLatin1().constData()), about);
    QCOMPARE(entries, QStringList{about});
    QCOMPARE(world.boxes->messages.size(), 1);
    const QString text = world.boxes->messages.front();
    QVERIFY2(text.startsWith(QString::fromStdString("Quendrel's Brasslark " + testsupport::ProjectVersion() + "\n")),
             qPrintable(text));
    QVERIFY2(text.endsWith("Conversions: " + world.IniPath()), qPrintable(text));
    // Recordings are the main path, not only 8-bit samples.
    QVERIFY2(text.contains("Turns sound samples and recordings into"), qPrintable(text));
    QVERIFY(world.boxes->errors.isEmpty());
  }

  // The log pane and the edit boxes keep the menus of their own kind.
  void theLogPaneKeepsItsOwnMenu() {
    FormWorld world;
    auto form = world.OpenWindow();
    const QStringList entries = RightClickMenu(Find<QPlainTextEdit>(*form, "memoDump")->viewport(), QString());
    QVERIFY(!entries.isEmpty());
    QVERIFY2(!entries.contains("&About Quendrel's Brasslark"), qPrintable(entries.join(", ")));
  }
};

QTEST_MAIN(AboutTest)
#include "About_test.moc"

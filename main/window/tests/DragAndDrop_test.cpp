// Files and folders dragged onto the window: files fill the input box (several
// of one folder as a pattern that converts just them), a folder fills the
// destination box.

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "FormTestSupport.h"

using namespace windowtest;

namespace {

// Drags the paths onto the control and drops them there, as the platform
// does; returns whether the control took the drag.
bool DropPaths(QWidget* control, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  data.setUrls(urls);
  const QPoint centre = control->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(control, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(control, &drop);
  return drop.isAccepted();
}

}  // namespace

class DragAndDropTest : public QObject {
  Q_OBJECT

 private slots:
  // A drop that cannot all become the input says so in one log line.
  void droppedFilesFillTheInputBox_data() {
    QTest::addColumn<QStringList>("folder");   // the files of the folder
    QTest::addColumn<QStringList>("dropped");  // the ones dropped
    QTest::addColumn<QString>("input");        // behind the folder's path
    QTest::addColumn<QStringList>("logged");   // by the drop
    const QString noPattern = ": the input is one file at a time, or a pattern when their names allow one, and no "
                              "pattern converts just these files.";
    QTest::newRow("one file") << QStringList{"a1.wav", "b.wav"} << QStringList{"b.wav"} << "b.wav" << QStringList();
    QTest::newRow("a whole folder") << QStringList{"a1.wav", "a2.wav", "b.wav"}
                                    << QStringList{"b.wav", "a1.wav", "a2.wav"} << "*.wav" << QStringList();
    QTest::newRow("common start and end") << QStringList{"a1.wav", "a2.wav", "b.wav"}
                                          << QStringList{"a1.wav", "a2.wav"} << "a*.wav" << QStringList();
    QTest::newRow("one differing place") << QStringList{"take1.wav", "take2.wav", "take10.wav"}
                                         << QStringList{"take1.wav", "take2.wav"} << "take?.wav" << QStringList();
    QTest::newRow("one file dropped twice") << QStringList{"a1.wav", "b.wav"} << QStringList{"b.wav", "b.wav"}
                                            << "b.wav" << QStringList();
    QTest::newRow("no pattern fits two: the first file")
        << QStringList{"a1.wav", "a2.wav", "b.wav"} << QStringList{"b.wav", "a1.wav"} << "b.wav"
        << QStringList{"Warning: took 1 of 2 dropped files as the input and left out 1" + noPattern};
    QTest::newRow("no pattern fits three: the first file")
        << QStringList{"a1.wav", "a2.wav", "b.wav", "c1.wav"} << QStringList{"a1.wav", "b.wav", "c1.wav"}
        << "a1.wav" << QStringList{"Warning: took 1 of 3 dropped files as the input and left out 2" + noPattern};
  }

  void droppedFilesFillTheInputBox() {
    QFETCH(QStringList, folder);
    QFETCH(QStringList, dropped);
    QFETCH(QString, input);
    QFETCH(QStringList, logged);
    FormWorld world;
    auto form = world.OpenWindow();
    QVERIFY(QDir(world.folder.path()).mkdir("samples"));
    const QString samples = world.Path("samples") + "/";
    for (const QString& name : folder) world.WriteFile(samples + name, "x");
    QStringList paths;
    for (const QString& name : dropped) paths << samples + name;

    // Onto the input box itself, and onto the window beside it.
    for (QWidget* target : {static_cast<QWidget*>(Find<QLineEdit>(*form, "EditInputFiles")),
                            static_cast<QWidget*>(form.get())}) {
      Find<QLineEdit>(*form, "EditInputFiles")->clear();
      const qsizetype logBefore = LogLines(*form).size();
      QVERIFY(DropPaths(target, paths));
      QCOMPARE(Find<QLineEdit>(*form, "EditInputFiles")->text(), samples + input);
      QCOMPARE(LogLines(*form).mid(logBefore), logged);
    }
  }

  void filesOfTwoFoldersGiveTheFirstFile() {
    FormWorld world;
    auto form = world.OpenWindow();
    QDir(world.folder.path()).mkpath("one");
    QDir(world.folder.path()).mkpath("two");
    world.WriteFile(world.Path("one/a.wav"), "x");
    world.WriteFile(world.Path("two/b.wav"), "x");

    QVERIFY(DropPaths(form.get(), {world.Path("one/a.wav"), world.Path("two/b.wav")}));

    QCOMPARE(Find<QLineEdit>(*form, "EditInputFiles")->text(), world.Path("one/a.wav"));
    QCOMPARE(LogLines(*form).last(), QString("Warning: took 1 of 2 dropped files as the input and left out 1: the "
                                             "input is one file at a time, or a pattern for files of one folder."));
  }

  void aFolderDroppedOnTheDestinationBoxEndsWithTheSeparator() {
    FormWorld world;
    auto form = world.OpenWindow();
    QVERIFY(QDir(world.folder.path()).mkdir("out"));
    auto* destination = Find<QLineEdit>(*form, "EditDestFolder");

    QVERIFY(DropPaths(destination, {world.Path("out")}));

    QCOMPARE(destination->text(), world.Path("out") + "/");
    // A folder is no input; a file dropped on the destination box is one
    // dropped on the window, and fills the input box.
    QVERIFY(!DropPaths(Find<QLineEdit>(*form, "EditInputFiles"), {world.Path("out")}));
    QCOMPARE(Find<QLineEdit>(*form, "EditInputFiles")->text(), QString());
    world.WriteFile(world.Path("a.wav"), "x");
    QVERIFY(DropPaths(destination, {world.Path("a.wav")}));
    QCOMPARE(destination->text(), world.Path("out") + "/");
    QCOMPARE(Find<QLineEdit>(*form, "EditInputFiles")->text(), world.Path("a.wav"));
  }
};

QTEST_MAIN(DragAndDropTest)
#include "DragAndDrop_test.moc"

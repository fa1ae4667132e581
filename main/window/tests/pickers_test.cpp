// The Browse buttons' pickers: filter text, dialog settings, what each
// dialog is asked and how its answer is taken, through dialogs the test
// answers (the system's own dialog, Windows' on Windows, is no Qt widget a
// test could answer); and, where Qt draws the dialog itself (offscreen has no
// native dialogs), the real QFileDialog answered from a timer while it runs
// modally.

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "FormTestSupport.h"
#include "main/window/FilePickers.h"

using brasslark::AnsweringPickers;
using brasslark::FileDialogPickers;
using brasslark::FileDialogRequest;
using windowtest::Find;
using windowtest::FormWorld;

// Drives the window's Browse pickers from the bottom up. The helper functions that turn filter and
// folder texts into dialog settings are checked first, then the modal dialogs, then whole windows
// whose buttons are clicked. Real dialogs block their caller, so a test queues its answer with
// AnswerNextDialog before it makes the blocking call. Most window tests use AnsweringPickers
// instead, which replay a prepared list of answers and record the start texts they were given. The
// metatype declared here lets a data table carry an optional text, where an empty optional stands
// for a cancelled dialog.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Where Qt draws the file dialogs itself, a test can answer the real dialog;
// Windows shows its own.
#ifdef _WIN32
#define SKIP_WHERE_THE_SYSTEM_DRAWS_THE_DIALOG() \
  QSKIP("Windows shows its own file dialog, which is no Qt widget a test can answer or read")
#else
#define SKIP_WHERE_THE_SYSTEM_DRAWS_THE_DIALOG()
#endif

// File dialogs answered by the test: each Show takes the next answer (none
// left: cancel) and keeps the request it was given.
class AnsweringFileDialogs : public brasslark::FileDialogs {
 public:
  std::optional<QUrl> Show(QWidget*, const FileDialogRequest& request) override {
    requests.push_back(request);
    if (answers.empty()) return std::nullopt;
    std::optional<QUrl> answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }

  std::vector<std::optional<QUrl>> answers;
  std::vector<FileDialogRequest> requests;
};

FileDialogRequest InputFileRequest(const QString& startFile) {
  return {FileDialogRequest::Kind::InputFile, QStringLiteral("Select WAV file to convert"), startFile, QString()};
}

FileDialogRequest FolderRequest(const QString& startFolder) {
  return {FileDialogRequest::Kind::Folder, QStringLiteral("Select Directory"), QString(), startFolder};
}

// Runs answer on the modal file dialog as soon as it is shown.
void AnswerNextDialog(std::function<void(QFileDialog&)> answer) {
  // A zero timer fires only once an event loop runs, and here that loop is the dialog's own. This
  // must therefore be called before the picker that blocks. The function is captured by copy
  // because AnswerNextDialog has returned by then; what a caller's lambda captured by reference is
  // still alive, as the test is waiting inside the picker.
  QTimer::singleShot(0, [answer] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog != nullptr);
    answer(*dialog);
  });
}

// A window whose Browse buttons are answered by pickers.
std::unique_ptr<brasslark::TFormMain> MakeForm(FormWorld& world,
                                               std::shared_ptr<AnsweringPickers> pickers) {
  // The definitions are written before the setup is taken and the window is built from it. Callers
  // keep their own shared pointer to the pickers, so they can read the recorded start texts after
  // a click.
  world.WriteIni(windowtest::TwoDefinitions());
  brasslark::FormMainSetup setup = world.Setup();
  setup.pickers = std::move(pickers);
  return std::make_unique<brasslark::TFormMain>(setup);
}

void TypeNameAndAccept(QFileDialog& dialog, const QString& name) {
  // The name box is a child widget of Qt's own dialog, found by its object name; a native dialog
  // would have no such child.
  auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(nameEdit != nullptr);
  nameEdit->setText(name);
  // QFileDialog declares accept() protected while QDialog has it public, hence the cast. The call
  // is virtual, so the file dialog's own handling of the typed name still runs.
  static_cast<QDialog&>(dialog).accept();
}

}  // namespace

class PickersTest : public QObject {
  Q_OBJECT

 private:
  // Shared by all tests and removed with the test object. After initTestCase it holds a folder
  // "samples" and an empty file "common.prg".
  QTemporaryDir folder_;

  QString Path(const QString& name) const { return folder_.filePath(name); }

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    QVERIFY(QDir(folder_.path()).mkdir(QStringLiteral("samples")));
    // Opening for writing creates the file, and the destructor closes it. It gives
    // folderToPreselect a path that exists without being a folder.
    QFile file(Path(QStringLiteral("common.prg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }

  void filterTextBecomesQtFilters() {
    // The source text alternates descriptions and patterns, separated by "|". Each pair becomes
    // one Qt filter, with the patterns in brackets behind the description.
    QCOMPARE(brasslark::QtNameFilters(QString::fromLatin1(brasslark::kInputFileFilter)),
             QStringList({QStringLiteral("Sound files (*.wav *.wave *.flac *.ogg *.oga *.opus *.mp3 *.aif *.aiff "
                                         "*.aifc *.its *.s3i *.smp *.raw)"),
                          QStringLiteral("All files (*)")}));
    // A description that shows its patterns keeps them, as Qt reads the last group.
    QCOMPARE(brasslark::QtNameFilters(QStringLiteral("Samples (*.smp)|*.smp|All Files|*.*")),
             QStringList({QStringLiteral("Samples (*.smp) (*.smp)"), QStringLiteral("All Files (*.*)")}));
  }

  void inputDialogSettings() {
    QFileDialog dialog;
    brasslark::ConfigureInputFileDialog(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select WAV file to convert"));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
    QVERIFY(dialog.isSizeGripEnabled());
    QVERIFY(dialog.defaultSuffix().isEmpty());
    QVERIFY(dialog.testOption(QFileDialog::HideNameFilterDetails));
    // The first entry is chosen (Qt's dialog names it by its description,
    // a system's dialog by the whole filter).
    QCOMPARE(dialog.selectedNameFilter().section(QStringLiteral(" ("), 0, 0), QStringLiteral("Sound files"));
  }

  // The type list shows the descriptions exactly as written.
  void typeListShowsTheDescriptions() {
    SKIP_WHERE_THE_SYSTEM_DRAWS_THE_DIALOG();
    QFileDialog dialog;
    brasslark::ConfigureInputFileDialog(dialog);
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types != nullptr);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i) shown.append(types->itemText(i));
    QCOMPARE(shown, QStringList({QStringLiteral("Sound files"), QStringLiteral("All files")}));
    QCOMPARE(types->currentIndex(), 0);
  }

  void inputDialogFiltersByPatterns_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("patterns");
    QTest::newRow("sound files") << 0
                                 << QStringList({"*.wav", "*.wave", "*.flac", "*.ogg", "*.oga", "*.opus", "*.mp3",
                                                 "*.aif", "*.aiff", "*.aifc", "*.its", "*.s3i", "*.smp", "*.raw"});
    QTest::newRow("all files") << 1 << QStringList({"*"});
  }

  void inputDialogFiltersByPatterns() {
    QFETCH(int, entry);
    QFETCH(QStringList, patterns);
    SKIP_WHERE_THE_SYSTEM_DRAWS_THE_DIALOG();
    QFileDialog dialog;
    brasslark::ConfigureInputFileDialog(dialog);
    dialog.selectNameFilter(dialog.nameFilters().value(entry));
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model != nullptr);
    QCOMPARE(model->nameFilters(), patterns);
  }

  void destinationEndsWithSlash_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("destination");
    // Exactly one "/" ends each result: it is added to "/home/me/samples" but not doubled on "/"
    // or "C:/".
    QTest::newRow("folder below the root") << "/home/me/samples" << "/home/me/samples/";
    QTest::newRow("already ends with /") << "/home/me/samples/" << "/home/me/samples/";
    QTest::newRow("root") << "/" << "/";
    QTest::newRow("drive root") << "C:/" << "C:/";
    QTest::newRow("drive folder") << "C:/Music" << "C:/Music/";
  }

  void destinationEndsWithSlash() {
    QFETCH(QString, chosen);
    QFETCH(QString, destination);
    QCOMPARE(brasslark::DestinationFromFolder(chosen), destination);
  }

  void folderToPreselect_data() {
    QTest::addColumn<QString>("destinationName");  // below the temporary folder
    QTest::addColumn<bool>("preselected");
    QTest::newRow("existing folder") << "samples" << true;
    QTest::newRow("existing folder with /") << "samples/" << true;
    QTest::newRow("missing folder") << "mistyped/" << false;
    // This path exists but is a file, so existence alone is not enough to preselect it.
    QTest::newRow("common output file") << "common.prg" << false;
  }

  void folderToPreselect() {
    QFETCH(QString, destinationName);
    QFETCH(bool, preselected);
    const QString text = Path(destinationName);
    const auto folder = brasslark::FolderToPreselect(text);
    QCOMPARE(folder.has_value(), preselected);
    if (preselected) QCOMPARE(*folder, text);

    QFileDialog fresh;
    QFileDialog dialog;
    brasslark::ConfigureFolderDialog(dialog, folder.value_or(QString()));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Directory"));
    QCOMPARE(dialog.fileMode(), QFileDialog::Directory);
    QVERIFY(dialog.testOption(QFileDialog::ShowDirsOnly));
    QCOMPARE(dialog.directory().absolutePath(),
             preselected ? Path(QStringLiteral("samples")) : fresh.directory().absolutePath());
  }

  void emptyDestinationPreselectsNothing() {
    QVERIFY(!brasslark::FolderToPreselect(QString()).has_value());
  }

  // Each use of the open-file dialog starts from the file chosen the time
  // before (a cancel leaves that as it was), and its answer is taken in the
  // system's own separators; a choice that is no local path is none.
  void openDialogStartsFromTheLastChoice() {
    auto dialogs = std::make_shared<AnsweringFileDialogs>();
    const QString first = Path(QStringLiteral("not-yet-there.wav"));
    const QString second = Path(QStringLiteral("samples/kick.wav"));
    dialogs->answers = {QUrl::fromLocalFile(first), std::nullopt, QUrl::fromLocalFile(second),
                        QUrl(QStringLiteral("https://example.org/kick.wav"))};
    FileDialogPickers pickers(dialogs);

    QCOMPARE(pickers.ChooseInputFile(nullptr), std::optional<QString>(QDir::toNativeSeparators(first)));
    QCOMPARE(pickers.ChooseInputFile(nullptr), std::optional<QString>());
    QCOMPARE(pickers.ChooseInputFile(nullptr), std::optional<QString>(QDir::toNativeSeparators(second)));
    QCOMPARE(pickers.ChooseInputFile(nullptr), std::optional<QString>());

    QCOMPARE(dialogs->requests,
             std::vector<FileDialogRequest>({InputFileRequest(QString()), InputFileRequest(QDir::toNativeSeparators(first)),
                                             InputFileRequest(QDir::toNativeSeparators(first)),
                                             InputFileRequest(QDir::toNativeSeparators(second))}));
  }

  // The folder browser opens at the destination folder when it names one,
  // else at the system's default place; the chosen folder is taken in the
  // system's own separators, a cancel as none.
  void folderBrowserOpensAtTheDestination_data() {
    QTest::addColumn<QString>("destinationName");  // below the temporary folder; "-" for an empty box
    QTest::addColumn<bool>("opensThere");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("existing folder") << "samples/" << true << true;
    QTest::newRow("existing folder without its separator") << "samples" << true << true;
    QTest::newRow("missing folder") << "mistyped/" << false << true;
    QTest::newRow("common output file") << "common.prg" << false << true;
    QTest::newRow("empty box") << "-" << false << true;
    QTest::newRow("cancel") << "samples/" << true << false;
  }

  void folderBrowserOpensAtTheDestination() {
    QFETCH(QString, destinationName);
    QFETCH(bool, opensThere);
    QFETCH(bool, confirmed);
    const QString destination = destinationName == "-" ? QString() : Path(destinationName);
    const QString chosen = Path(QStringLiteral("samples"));
    auto dialogs = std::make_shared<AnsweringFileDialogs>();
    if (confirmed) dialogs->answers = {QUrl::fromLocalFile(chosen)};
    FileDialogPickers pickers(dialogs);

    QCOMPARE(pickers.ChooseFolder(nullptr, destination),
             confirmed ? std::optional<QString>(QDir::toNativeSeparators(chosen)) : std::nullopt);
    QCOMPARE(dialogs->requests, std::vector<FileDialogRequest>({FolderRequest(opensThere ? destination : QString())}));
  }

  // The real dialogs, where Qt draws them: the open-file dialog takes a name
  // that does not exist yet and starts from it the next time.
  void realOpenDialogAcceptsNewNameAndStartsFromLastChoice() {
    SKIP_WHERE_THE_SYSTEM_DRAWS_THE_DIALOG();
    FileDialogPickers pickers;
    const QString newName = Path(QStringLiteral("not-yet-there.wav"));
    AnswerNextDialog([&](QFileDialog& dialog) {
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Select WAV file to convert"));
      TypeNameAndAccept(dialog, newName);
    });
    QCOMPARE(pickers.ChooseInputFile(nullptr), std::optional<QString>(newName));

    AnswerNextDialog([&](QFileDialog& dialog) {
      QCOMPARE(dialog.selectedFiles(), QStringList(newName));
      dialog.reject();
    });
    QCOMPARE(pickers.ChooseInputFile(nullptr), std::optional<QString>());
  }

  void realFolderBrowserOpensAtDestination() {
    SKIP_WHERE_THE_SYSTEM_DRAWS_THE_DIALOG();
    FileDialogPickers pickers;
    const QString samples = Path(QStringLiteral("samples"));
    AnswerNextDialog([&](QFileDialog& dialog) {
      QCOMPARE(dialog.directory().absolutePath(), samples);
      static_cast<QDialog&>(dialog).accept();  // confirms the folder it opened at
    });
    QCOMPARE(pickers.ChooseFolder(nullptr, samples + QLatin1Char('/')),
             std::optional<QString>(samples));
  }

  void realFolderBrowserCancel() {
    SKIP_WHERE_THE_SYSTEM_DRAWS_THE_DIALOG();
    FileDialogPickers pickers;
    AnswerNextDialog([](QFileDialog& dialog) { dialog.reject(); });
    QCOMPARE(pickers.ChooseFolder(nullptr, Path(QStringLiteral("samples"))),
             std::optional<QString>());
  }

  void answeringPickersReplayAnswersAndRecordStartTexts() {
    AnsweringPickers pickers;
    // One answer, then a scripted cancel. The third call below finds the list used up and also
    // reads as a cancel, yet its start text is still recorded.
    pickers.folderAnswers = {QStringLiteral("/data"), std::nullopt};
    QCOMPARE(pickers.ChooseFolder(nullptr, QStringLiteral("/first/")),
             std::optional<QString>(QStringLiteral("/data")));
    QCOMPARE(pickers.ChooseFolder(nullptr, QString()), std::optional<QString>());
    QCOMPARE(pickers.ChooseFolder(nullptr, QStringLiteral("/third")), std::optional<QString>());
    QCOMPARE(pickers.folderStartTexts,
             std::vector<QString>({QStringLiteral("/first/"), QString(), QStringLiteral("/third")}));
    QCOMPARE(pickers.ChooseInputFile(nullptr), std::optional<QString>());
  }

  // The open-file dialog never reads the input box: a pattern typed there is
  // replaced by the chosen file, and a cancel keeps what the box holds.
  void inputBrowseFillsTheBox() {
    FormWorld world;
    auto pickers = std::make_shared<AnsweringPickers>();
    // The first click picks a file and the second is cancelled, so the box must change once and
    // then stay.
    pickers->inputFileAnswers = {QStringLiteral("/data/tone.wav"), std::nullopt};
    auto form = MakeForm(world, pickers);
    auto* input = Find<QLineEdit>(*form, "EditInputFiles");
    windowtest::Retype(input, QStringLiteral("/data/*.wav"));

    QTest::mouseClick(Find<QPushButton>(*form, "cmdBrowse"), Qt::LeftButton);
    QCOMPARE(input->text(), QStringLiteral("/data/tone.wav"));
    QTest::mouseClick(Find<QPushButton>(*form, "cmdBrowse"), Qt::LeftButton);
    QCOMPARE(input->text(), QStringLiteral("/data/tone.wav"));
    QVERIFY(world.boxes->errors.isEmpty());
  }

  // The folder browser is given the destination text as it was, and the box
  // gets the chosen folder, then the final "/" as a second change when needed.
  void destinationBrowseFillsTheBox_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QStringList>("changes");
    // For "/data/out" the box changes twice, first to the folder and then to "/data/out/". An
    // answer that already ends with "/" changes it once, and a cancel not at all.
    QTest::newRow("folder below the root")
        << "" << std::optional<QString>("/data/out") << QStringList({"/data/out", "/data/out/"});
    QTest::newRow("root") << "/old/" << std::optional<QString>("/") << QStringList({"/"});
    QTest::newRow("already ending with /")
        << "/old" << std::optional<QString>("/data/out/") << QStringList({"/data/out/"});
    QTest::newRow("cancel") << "/old/" << std::optional<QString>() << QStringList();
    QTest::newRow("cancel with an empty box") << "" << std::optional<QString>() << QStringList();
  }

  void destinationBrowseFillsTheBox() {
    QFETCH(QString, before);
    QFETCH(std::optional<QString>, answer);
    QFETCH(QStringList, changes);
    FormWorld world;
    auto pickers = std::make_shared<AnsweringPickers>();
    pickers->folderAnswers = {answer};
    auto form = MakeForm(world, pickers);
    auto* destination = Find<QLineEdit>(*form, "EditDestFolder");
    // Set before the signal is connected, so that only changes made by the click are recorded.
    destination->setText(before);
    QStringList seen;
    QObject::connect(destination, &QLineEdit::textChanged,
                     [&seen](const QString& text) { seen.append(text); });

    QTest::mouseClick(Find<QPushButton>(*form, "cmdBrowse2"), Qt::LeftButton);
    QCOMPARE(pickers->folderStartTexts, std::vector<QString>({before}));
    QCOMPARE(seen, changes);
    // With no change recorded the box must still hold its earlier text; otherwise it holds the
    // last one seen.
    QCOMPARE(destination->text(), changes.isEmpty() ? before : changes.last());
  }

  void folderPickEnablesConvert() {
    FormWorld world;
    auto pickers = std::make_shared<AnsweringPickers>();
    pickers->folderAnswers = {std::nullopt, QStringLiteral("/data/out")};
    auto form = MakeForm(world, pickers);
    // With an input file given and the destination empty, the folder is the one thing Convert
    // still waits for.
    Find<QLineEdit>(*form, "EditInputFiles")->setText(QStringLiteral("/data/tone.wav"));
    Find<QLineEdit>(*form, "EditDestFolder")->clear();
    auto* convert = Find<QPushButton>(*form, "cmdOpen");
    auto* browse = Find<QPushButton>(*form, "cmdBrowse2");

    QTest::mouseClick(browse, Qt::LeftButton);  // cancelled
    QVERIFY(!convert->isEnabled());
    QTest::mouseClick(browse, Qt::LeftButton);
    QVERIFY(convert->isEnabled());
  }

  // The window with its folder picker: the browser opens at the destination
  // folder, and confirming that folder writes it back with the final
  // separator.
  void folderBrowserInTheWindow() {
    FormWorld world;
    world.WriteIni(windowtest::TwoDefinitions());
    auto dialogs = std::make_shared<AnsweringFileDialogs>();
    const QString samples = Path(QStringLiteral("samples"));
    dialogs->answers = {QUrl::fromLocalFile(samples)};
    brasslark::FormMainSetup setup = world.Setup();
    setup.pickers = std::make_shared<FileDialogPickers>(dialogs);
    brasslark::TFormMain form(setup);
    auto* destination = Find<QLineEdit>(form, "EditDestFolder");
    destination->setText(samples);

    QTest::mouseClick(Find<QPushButton>(form, "cmdBrowse2"), Qt::LeftButton);

    QCOMPARE(dialogs->requests, std::vector<FileDialogRequest>({FolderRequest(samples)}));
    QCOMPARE(destination->text(), QDir::toNativeSeparators(samples + QLatin1Char('/')));
  }

  // The same with the real folder browser, where Qt draws it.
  void realFolderBrowserInTheWindow() {
    SKIP_WHERE_THE_SYSTEM_DRAWS_THE_DIALOG();
    FormWorld world;
    world.WriteIni(windowtest::TwoDefinitions());
    brasslark::TFormMain form(world.Setup());
    const QString samples = Path(QStringLiteral("samples"));
    auto* destination = Find<QLineEdit>(form, "EditDestFolder");
    destination->setText(samples);
    AnswerNextDialog([&](QFileDialog& dialog) {
      QCOMPARE(dialog.directory().absolutePath(), samples);
      static_cast<QDialog&>(dialog).accept();
    });
    QTest::mouseClick(Find<QPushButton>(form, "cmdBrowse2"), Qt::LeftButton);
    QCOMPARE(destination->text(), samples + QLatin1Char('/'));
  }
};

int main(int argc, char** argv) {
  // Qt's file dialog keeps its history in the user's configuration; keep the
  // test's own away from it.
  QTemporaryDir configuration;
  // Set before the application object exists, so that Qt finds the temporary folder whenever it
  // first looks up its configuration. The folder is declared first in main and is therefore
  // removed last, after the test and the application are gone.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuration.path()));
  QApplication application(argc, argv);
  PickersTest test;
  // qExec returns the number of failed tests, so the exit code is zero only when none failed.
  return QTest::qExec(&test, argc, argv);
}

#include "pickers_test.moc"

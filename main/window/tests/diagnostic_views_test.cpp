// The waveform view and the value-map plot, pixel for pixel: every expected
// image is built here by hand from the drawing rules (rows, colours, which
// end of a line is drawn), never from a stored picture.

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstring>
#include <optional>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "FormTestSupport.h"
#include "main/core/FileError.h"
#include "main/core/FileSeam.h"
#include "main/window/DiagnosticViews.h"
#include "main/window/ImageControl.h"
#include "main/window/SpinControl.h"

using brasslark::ImageControl;
using brasslark::SampleSign;
using brasslark::WaveformFile;
using windowtest::Find;
using windowtest::FormWorld;

Q_DECLARE_METATYPE(SampleSign)

namespace {

constexpr QRgb kWhite = 0xffffffffu;
constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kBlue = 0xff0000ffu;
constexpr QRgb kRed = 0xffff0000u;
constexpr QRgb kBackground = 0xff010203u;  // what the surface held before

QImage Filled(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

void PaintColumn(QImage& image, int x, int fromRow, int toRow, QRgb colour) {
  for (int y = fromRow; y <= toRow; ++y) {
    if (y >= 0 && y < image.height()) image.setPixel(x, y, colour);
  }
}

void PaintRow(QImage& image, int y, int fromColumn, int toColumn, QRgb colour) {
  for (int x = fromColumn; x <= toColumn; ++x) {
    if (x >= 0 && x < image.width() && y >= 0 && y < image.height()) image.setPixel(x, y, colour);
  }
}

// Compares whole images and names the first differing pixel.
void CompareImages(const QImage& actual, const QImage& expected) {
  QCOMPARE(actual.size(), expected.size());
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      if (actual.pixel(x, y) != expected.pixel(x, y)) {
        QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                             .arg(x)
                             .arg(y)
                             .arg(actual.pixel(x, y), 8, 16, QLatin1Char('0'))
                             .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'))));
      }
    }
  }
}

using Pixels = QList<QPoint>;

// A name that exists but cannot be opened as a file, while the object lives,
// whoever runs the test. "refused": a file whose opening the system refuses
// (as it refuses a file that another program holds locked), through the file
// layer's seam, on every system; "socket": a Unix socket bound there, which
// no one can open as a file (POSIX only).
class UnopenableName {
 public:
  UnopenableName(const QString& fault, const QString& path) {
    if (fault == QLatin1String("socket")) {
#ifndef _WIN32
      listener_ = BindSocket(QFile::encodeName(path));
      made_ = listener_ >= 0;
#endif
      return;
    }
    QFile file(path);
    made_ = file.open(QIODevice::WriteOnly) && file.write(QByteArray(100, 'x')) == 100;
    refused_.emplace([](brasslark::FileOperation operation) {
      return operation == brasslark::FileOperation::Open
                 ? brasslark::platform::SystemError::Of(brasslark::platform::Cause::AccessDenied)
                 : brasslark::platform::SystemError();
    });
  }
  ~UnopenableName() {
#ifndef _WIN32
    if (listener_ >= 0) ::close(listener_);
#endif
  }
  UnopenableName(const UnopenableName&) = delete;
  UnopenableName& operator=(const UnopenableName&) = delete;

  bool Made() const { return made_; }

 private:
#ifndef _WIN32
  static int BindSocket(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (listener < 0) return -1;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(listener);
      return -1;
    }
    return listener;
  }
  int listener_ = -1;
#endif
  bool made_ = false;
  std::optional<brasslark::ScopedFileOperationHook> refused_;
};

// The ways a name can exist and still not open, on this system.
void AddUnopenableNames() {
  QTest::addColumn<QString>("fault");
  QTest::newRow("refused by the system") << QStringLiteral("refused");
#ifndef _WIN32
  QTest::newRow("socket") << QStringLiteral("socket");
#endif
}

// Which of the log pane and the image are shown.
struct LowerArea {
  bool paneShown;
  bool imageShown;
};

LowerArea LowerAreaOf(QWidget& form) {
  return {!Find<QPlainTextEdit>(form, "memoDump")->isHidden(),
          !Find<ImageControl>(form, "Image1")->isHidden()};
}

// A window with two conversions and the given input file in its input box.
std::unique_ptr<brasslark::TFormMain> FormWithInput(FormWorld& world, const QString& input) {
  world.WriteIni(windowtest::TwoDefinitions());
  auto form = world.MakeForm();
  Find<QLineEdit>(*form, "EditInputFiles")->setText(input);
  Find<QLineEdit>(*form, "EditDestFolder")->setText(world.Path(QString()));
  return form;
}

}  // namespace

class DiagnosticViewsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

  QString WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(folder_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
    return file.fileName();
  }

 private slots:
  void initTestCase() { QVERIFY(folder_.isValid()); }

  // A line leaves out its end point; at an exact half the pixel stays on the
  // start's side, whichever way the line runs.
  void lineToPixels_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<Pixels>("pixels");
    QTest::newRow("right") << QPoint(0, 0) << QPoint(3, 0) << Pixels{{0, 0}, {1, 0}, {2, 0}};
    QTest::newRow("left") << QPoint(3, 1) << QPoint(0, 1) << Pixels{{3, 1}, {2, 1}, {1, 1}};
    QTest::newRow("up") << QPoint(2, 5) << QPoint(2, 1)
                        << Pixels{{2, 5}, {2, 4}, {2, 3}, {2, 2}};
    QTest::newRow("to itself") << QPoint(2, 2) << QPoint(2, 2) << Pixels{};
    QTest::newRow("diagonal") << QPoint(0, 0) << QPoint(3, 3) << Pixels{{0, 0}, {1, 1}, {2, 2}};
    QTest::newRow("steep down") << QPoint(0, 0) << QPoint(1, 4)
                                << Pixels{{0, 0}, {0, 1}, {0, 2}, {1, 3}};
    QTest::newRow("steep up") << QPoint(1, 4) << QPoint(0, 0)
                              << Pixels{{1, 4}, {1, 3}, {1, 2}, {0, 1}};
    QTest::newRow("shallow") << QPoint(0, 0) << QPoint(4, 1)
                             << Pixels{{0, 0}, {1, 0}, {2, 0}, {3, 1}};
    QTest::newRow("clipped") << QPoint(-3, 1) << QPoint(9, 1)
                             << Pixels{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
  }

  void lineToPixels() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(Pixels, pixels);
    QImage surface = Filled(6, 6, kWhite);
    brasslark::PenCanvas canvas(surface);
    canvas.SetPen(kBlack);
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    QImage expected = Filled(6, 6, kWhite);
    for (const QPoint& pixel : pixels) expected.setPixel(pixel, kBlack);
    CompareImages(surface, expected);
  }

  void waveformRows_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("row");
    QTest::newRow("centre of 113, a tie to even") << 113 << 128 << 56;
    QTest::newRow("255 lies below 113 rows") << 113 << 255 << 113;
    QTest::newRow("1 on the top row") << 113 << 1 << 0;
    QTest::newRow("2 on the second row") << 113 << 2 << 1;
    QTest::newRow("200 of 113") << 113 << 200 << 88;            // 88.28125
    QTest::newRow("tie 12.5 to even, down") << 100 << 32 << 12;  // 32 * 100 / 256
    QTest::newRow("tie 37.5 to even, up") << 100 << 96 << 38;    // 96 * 100 / 256
    QTest::newRow("tie 0.5 to even, down") << 2 << 64 << 0;
  }

  void waveformRows() {
    QFETCH(int, height);
    QFETCH(int, sample);
    QFETCH(int, row);
    QCOMPARE(brasslark::WaveformRow(sample, brasslark::WaveformScale(height)), row);
  }

  // The centre line crosses the image's width and one column more; a single
  // data byte gives only the drop from the centre to its row, and the trace
  // ends there. The surface is wider than the image and keeps its extra
  // columns white.
  void centreLineAndOneByte() {
    QImage surface = Filled(562, 113, kBackground);
    brasslark::DrawWaveform(surface, 558, 113, {0}, 1, SampleSign::Unsigned);
    QImage expected = Filled(562, 113, kWhite);
    PaintRow(expected, 56, 0, 558, kBlue);
    PaintColumn(expected, 0, 1, 56, kBlack);  // from the centre up to row 0, without it
    CompareImages(surface, expected);
  }

  // Every byte alike: the trace drops from the centre to the byte's row in
  // column 0, then runs along that row up to column width - 3 (the last
  // point, column width - 2, is the end of a line and not drawn).
  void flatTrace_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<SampleSign>("sign");
    QTest::addColumn<int>("row");
    QTest::newRow("0 on the top row") << 0 << SampleSign::Unsigned << 0;
    QTest::newRow("128 on the centre line") << 128 << SampleSign::Unsigned << 56;
    QTest::newRow("200") << 200 << SampleSign::Unsigned << 88;  // 88.28125
    QTest::newRow("255 below the image") << 255 << SampleSign::Unsigned << 113;
    QTest::newRow("signed 128 on the top row") << 128 << SampleSign::Signed << 0;
    QTest::newRow("signed 0 on the centre line") << 0 << SampleSign::Signed << 56;
    QTest::newRow("signed 127 below the image") << 127 << SampleSign::Signed << 113;
  }

  void flatTrace() {
    QFETCH(int, byte);
    QFETCH(SampleSign, sign);
    QFETCH(int, row);
    constexpr int kWidth = 20;
    const std::vector<uint8_t> data(kWidth, static_cast<uint8_t>(byte));
    QImage surface = Filled(kWidth, 113, kBackground);
    brasslark::DrawWaveform(surface, kWidth, 113, data, 1, sign);

    QImage expected = Filled(kWidth, 113, kWhite);
    PaintRow(expected, 56, 0, kWidth + 1, kBlue);
    if (row > 56) PaintColumn(expected, 0, 56, row - 1, kBlack);
    if (row < 56) PaintColumn(expected, 0, row + 1, 56, kBlack);
    PaintRow(expected, row, 0, kWidth - 3, kBlack);
    CompareImages(surface, expected);
  }

  // At height 256 a byte's row is its value. With step 2 the trace reads the
  // even positions only (the odd ones hold 0 and would show as spikes), and
  // with 9 bytes it ends at column 4 of a 20-column image.
  void steppedTraceStopsAtDataEnd() {
    const std::vector<uint8_t> data = {100, 0, 101, 0, 100, 0, 101, 0, 100};
    QImage surface = Filled(20, 256, kBackground);
    brasslark::DrawWaveform(surface, 20, 256, data, 2, SampleSign::Unsigned);

    QImage expected = Filled(20, 256, kWhite);
    PaintRow(expected, 128, 0, 19, kBlue);
    PaintColumn(expected, 0, 101, 128, kBlack);  // the drop from the centre to row 100
    expected.setPixel(0, 100, kBlack);           // columns 0 to 3 begin the lines to
    expected.setPixel(1, 101, kBlack);           // the next point; column 4 only ends one
    expected.setPixel(2, 100, kBlack);
    expected.setPixel(3, 101, kBlack);
    CompareImages(surface, expected);
  }

  void noDataDrawsNothing() {
    QImage surface = Filled(8, 8, kBackground);
    brasslark::DrawWaveform(surface, 8, 8, {}, 1, SampleSign::Unsigned);
    CompareImages(surface, Filled(8, 8, kBackground));
  }

  // Entry 255 draws nothing, so only the chosen columns and the markers show
  // over the old contents, which the plot does not clear.
  void valueMapPlot() {
    brasslark::ValueMapTable map;
    map.fill(255);
    map[1] = 0;    // v 1: rows 2..10 in (10, 20, 30)
    map[2] = 24;   // v 25: rows 26..250 in (250, 244, 238), clipped at row 112
    map[16] = 0;   // hidden under its blue marker
    map[32] = 14;  // v 15: rows 16..150 in (150, 44, 194); the marker covers rows to 99
    map[64] = 200; // v 201: rows 202..2010, all below the surface

    QImage surface = Filled(258, 113, kBackground);
    brasslark::DrawValueMap(surface, map);

    QImage expected = Filled(258, 113, kBackground);
    PaintColumn(expected, 1, 2, 10, qRgb(10, 20, 30));
    PaintColumn(expected, 2, 26, 112, qRgb(250, 244, 238));
    PaintColumn(expected, 32, 100, 112, qRgb(150, 44, 194));
    for (int column : {0, 64, 128, 192}) PaintColumn(expected, column, 0, 99, kRed);
    for (int column : {16, 32, 48, 80, 96, 112, 144, 160, 176, 208, 224, 240}) {
      PaintColumn(expected, column, 0, 99, kBlue);
    }
    CompareImages(surface, expected);
  }

  void missingFileOrFolderIsNoFile() {
    QVERIFY(!WaveformFile::Open(folder_.filePath(QStringLiteral("missing.wav")).toStdString()));
    QVERIFY(!WaveformFile::Open(folder_.path().toStdString()));
    QVERIFY(!WaveformFile::Open(folder_.filePath(QStringLiteral("*.wav")).toStdString()));
  }

  // Data is read behind the 80-byte header, at most 65280 bytes of it.
  void dataBehindHeader_data() {
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<int>("dataLength");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("header only") << 80 << 0;
    QTest::newRow("one data byte") << 81 << 1;
    QTest::newRow("largest whole") << 65360 << 65280;
    QTest::newRow("capped") << 100000 << 65280;
  }

  void dataBehindHeader() {
    QFETCH(int, fileSize);
    QFETCH(int, dataLength);
    QByteArray bytes(fileSize, '\0');
    for (int k = 0; k < fileSize; ++k) bytes[k] = static_cast<char>((k * 7 + k / 256) & 0xff);
    const QString path = WriteFile(QStringLiteral("data.smp"), bytes);
    QVERIFY(!path.isEmpty());

    auto file = WaveformFile::Open(path.toStdString());
    QVERIFY(file.has_value());
    const std::vector<uint8_t> data = file->ReadData();
    const QByteArray expected = bytes.mid(80, dataLength);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())),
             expected);
  }

  // A name that exists but cannot be opened as a file throws the file
  // layer's error, which names it.
  void unopenableNameThrows_data() { AddUnopenableNames(); }

  void unopenableNameThrows() {
    QFETCH(QString, fault);
    const QString path = folder_.filePath(QStringLiteral("unopenable.wav"));
    QString message;
    {
      const UnopenableName name(fault, path);
      QVERIFY(name.Made());
      try {
        WaveformFile::Open(path.toStdString());
      } catch (const brasslark::FileError& error) {
        message = QString::fromStdString(error.what());
      }
    }
    QFile::remove(path);
    QVERIFY2(message.endsWith(": " + path), qPrintable(message));
    if (fault == QLatin1String("refused")) QCOMPARE(message, "File access denied: " + path);
  }

  void unreadableFileThrows() {
#ifdef _WIN32
    QSKIP("Windows has no permission bits that keep a file's owner from reading it");
#else
    if (::geteuid() == 0) QSKIP("root reads every file");
#endif
    const QString path = WriteFile(QStringLiteral("locked.wav"), QByteArray(100, 'x'));
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    try {
      WaveformFile::Open(path.toStdString());
      QFAIL("opening an unreadable file succeeded");
    } catch (const brasslark::FileError& error) {
      QCOMPARE(QString::fromStdString(error.what()), "File access denied: " + path);
    }
  }

  // Before anything is drawn there is no picture: a double-click on the pane
  // selects the word under the mouse and the pane stays.
  void doubleClickSelectsAWordWhileThereIsNoPicture() {
    FormWorld world;
    world.WriteIni(windowtest::TwoDefinitions());
    auto form = world.MakeForm();
    windowtest::ShowAndWait(*form);
    auto* pane = Find<QPlainTextEdit>(*form, "memoDump");
    QTextCursor word(pane->document());
    word.setPosition(QString("Using conv").size());

    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, pane->cursorRect(word).center());

    QVERIFY(LowerAreaOf(*form).paneShown && !LowerAreaOf(*form).imageShown);
    QCOMPARE(pane->textCursor().selectedText(), QString("conversion"));
    // New lines keep the selection.
    form->Log("Finished.");
    QCOMPARE(pane->textCursor().selectedText(), QString("conversion"));
  }

  // Once a picture is drawn: double-click on the pane, image only, with the
  // hint above it. Double-click on the image: the pane in front of the
  // image, which stays shown. A log line: the pane alone.
  void toggles() {
    FormWorld world;
    world.WriteIni(windowtest::TwoDefinitions());
    auto form = world.MakeForm();
    windowtest::ShowAndWait(*form);
    auto* pane = Find<QPlainTextEdit>(*form, "memoDump");
    auto* image = Find<ImageControl>(*form, "Image1");
    auto* hint = Find<QLabel>(*form, "lblPictureHint");
    QVERIFY(hint->isHidden());
    Find<QPushButton>(*form, "cmdDraw")->click();
    form->Log("drawn");
    QVERIFY(LowerAreaOf(*form).paneShown && !LowerAreaOf(*form).imageShown);

    QTest::mouseDClick(pane->viewport(), Qt::LeftButton);
    QVERIFY(!LowerAreaOf(*form).paneShown && LowerAreaOf(*form).imageShown);
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QString("Double-click the picture to return to the log."));

    QTest::mouseDClick(image, Qt::LeftButton);
    QVERIFY(LowerAreaOf(*form).paneShown && LowerAreaOf(*form).imageShown);
    QWidget* inFront = form->childAt(image->geometry().center());
    QVERIFY(inFront == pane || pane->isAncestorOf(inFront));

    form->Log("Finished.");
    QVERIFY(LowerAreaOf(*form).paneShown && !LowerAreaOf(*form).imageShown);
    QVERIFY(hint->isHidden());
  }

  // The waveform takes the step and the sign from their hidden controls and
  // the size from the image: signed bytes alternate 128 (silence, drawn on
  // the top row) and 0; with step 2 only the 128s are read, so the trace runs
  // flat along row 0 up to column 555 of the 558-column image.
  void viewWaveformUsesStepAndSign() {
    FormWorld world;
    QByteArray bytes(80, 'h');
    for (int k = 0; k < 2000; ++k) bytes.append(k % 2 == 0 ? '\x80' : '\0');
    const QString path = world.Path(QStringLiteral("signed.raw"));
    world.WriteFile(path, bytes);
    auto form = FormWithInput(world, path);
    Find<brasslark::SpinControl>(*form, "UpDown1")->SetPosition(2);
    Find<QCheckBox>(*form, "chkSigned")->setChecked(true);

    Find<QPushButton>(*form, "cmdView")->click();
    QVERIFY(!LowerAreaOf(*form).paneShown && LowerAreaOf(*form).imageShown);
    const QImage& surface = form->Image1Surface();
    QCOMPARE(surface.size(), QSize(558, 113));
    QCOMPARE(surface.pixel(555, 0), kBlack);
    QCOMPARE(surface.pixel(556, 0), kWhite);
    QCOMPARE(surface.pixel(556, 56), kBlue);
    for (int y = 1; y < 56; ++y) QCOMPARE(surface.pixel(300, y), kWhite);
    QVERIFY(world.boxes->errors.isEmpty());
  }

  void viewWithoutFileDoesNothing() {
    FormWorld world;
    auto form = FormWithInput(world, world.Path(QStringLiteral("*.wav")));
    Find<QPushButton>(*form, "cmdView")->click();
    QVERIFY(LowerAreaOf(*form).paneShown && !LowerAreaOf(*form).imageShown);
    QVERIFY(world.boxes->errors.isEmpty());
  }

  // A file of no more than its header shows the image without drawing.
  void viewHeaderOnlyShowsOldPicture() {
    FormWorld world;
    const QString path = world.Path(QStringLiteral("short.raw"));
    world.WriteFile(path, QByteArray(80, '\0'));
    auto form = FormWithInput(world, path);
    form->Image1Surface().fill(kBackground);
    Find<QPushButton>(*form, "cmdView")->click();
    QVERIFY(!LowerAreaOf(*form).paneShown && LowerAreaOf(*form).imageShown);
    CompareImages(form->Image1Surface(), Filled(558, 113, kBackground));
  }

  // An open failure comes before the pane is hidden and reaches the error box.
  void viewUnopenableFileShowsError_data() { AddUnopenableNames(); }

  void viewUnopenableFileShowsError() {
    QFETCH(QString, fault);
    FormWorld world;
    const QString path = world.Path(QStringLiteral("unopenable.wav"));
    auto form = FormWithInput(world, path);
    {
      const UnopenableName name(fault, path);
      QVERIFY(name.Made());
      Find<QPushButton>(*form, "cmdView")->click();
    }
    QCOMPARE(world.boxes->errors.size(), 1);
    QVERIFY2(world.boxes->errors.value(0).endsWith(": " + path), qPrintable(world.boxes->errors.value(0)));
    QVERIFY(LowerAreaOf(*form).paneShown && !LowerAreaOf(*form).imageShown);
  }

  // "Two levels" maps bytes 0..127 to 0 and 128..255 to 1: v is 1 and 2.
  void drawPlotsTheCurrentValueMap() {
    FormWorld world;
    auto form = FormWithInput(world, QString());
    Find<QPushButton>(*form, "cmdDraw")->click();
    QVERIFY(!LowerAreaOf(*form).paneShown && LowerAreaOf(*form).imageShown);
    const QImage& surface = form->Image1Surface();
    QCOMPARE(surface.pixel(1, 1), kWhite);
    QCOMPARE(surface.pixel(1, 2), qRgb(10, 20, 30));
    QCOMPARE(surface.pixel(1, 10), qRgb(10, 20, 30));
    QCOMPARE(surface.pixel(1, 11), kWhite);
    QCOMPARE(surface.pixel(129, 3), qRgb(20, 40, 60));
    QCOMPARE(surface.pixel(129, 20), qRgb(20, 40, 60));
    QCOMPARE(surface.pixel(129, 21), kWhite);
    QCOMPARE(surface.pixel(64, 99), kRed);
  }
};

QTEST_MAIN(DiagnosticViewsTest)

#include "diagnostic_views_test.moc"

// The picture of what the TED plays: where its captions, tracks, time axis
// and cut part lie, the marks of the time axis, and a drawn picture whose
// captions leave the traces whole.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QtTest>

#include "main/window/DiagnosticViews.h"

using brasslark::LayOutSoundPicture;
using brasslark::SoundPicture;
using brasslark::SoundPictureLayout;
using brasslark::TimeTick;

namespace {

// The window's font, as the picture is drawn in it.
QFont WindowFont() {
  QFont font = QApplication::font();
  font.setFamilies({"Tahoma", font.family()});
  font.setPointSize(8);
  return font;
}

// A picture whose every column spans full scale on both tracks: each
// track's area is then all trace, wherever a caption would cover it.
SoundPicture FullScalePicture(int columns, double seconds, double cutSeconds) {
  SoundPicture picture;
  picture.Input.assign(static_cast<std::size_t>(columns), {-1.0, 1.0});
  picture.Output.assign(static_cast<std::size_t>(columns), {-1.0, 1.0});
  picture.Seconds = seconds;
  picture.CutSeconds = cutSeconds;
  return picture;
}

// Whether every pixel of the area has the colour.
bool AllOf(const QImage& image, const QRect& area, QRgb colour) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF)) return false;
    }
  }
  return true;
}

// Whether any pixel of the area has the colour.
bool AnyOf(const QImage& image, const QRect& area, QRgb colour) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    }
  }
  return false;
}

QStringList LabelsOf(const std::vector<TimeTick>& ticks) {
  QStringList labels;
  for (const TimeTick& tick : ticks) labels.append(tick.Label);
  return labels;
}

constexpr QRgb HatchColour = qRgb(176, 176, 176);

}  // namespace

class SoundPictureTest : public QObject {
  Q_OBJECT

 private slots:
  void layout_data() {
    QTest::addColumn<QSize>("surface");
    QTest::addColumn<double>("cutShare");
    QTest::newRow("designed size, whole input") << QSize(558, 113) << 0.0;
    QTest::newRow("designed size, a little cut") << QSize(558, 113) << 0.02;
    QTest::newRow("designed size, most cut") << QSize(558, 113) << 0.9;
    QTest::newRow("taller and wider, a fifth cut") << QSize(1200, 400) << 0.2;
  }

  // Captions stand above their tracks and never inside them; the axis runs
  // below both; the cut part, when there is one, stands right of the tracks
  // and fills the width with them.
  void layout() {
    QFETCH(QSize, surface);
    QFETCH(double, cutShare);
    const QFontMetrics metrics(WindowFont());
    const SoundPictureLayout layout = LayOutSoundPicture(surface, metrics, cutShare);
    const QRect whole(QPoint(0, 0), surface);
    for (const QRect& part : {layout.InputCaption, layout.Input, layout.OutputCaption, layout.Output, layout.Axis}) {
      QVERIFY(whole.contains(part));
    }
    for (const QRect& caption : {layout.InputCaption, layout.OutputCaption}) {
      QVERIFY(!caption.intersects(layout.Input));
      QVERIFY(!caption.intersects(layout.Output));
      QVERIFY(caption.height() >= metrics.height());
    }
    QVERIFY(layout.InputCaption.bottom() < layout.Input.top());
    QVERIFY(layout.Input.bottom() < layout.OutputCaption.top());
    QVERIFY(layout.OutputCaption.bottom() < layout.Output.top());
    QVERIFY(layout.Output.bottom() < layout.Axis.top());
    QVERIFY(layout.Axis.height() >= metrics.height());
    QCOMPARE(layout.Input.width(), layout.Output.width());
    QCOMPARE(layout.Columns(), layout.Input.width());
    if (cutShare == 0.0) {
      QVERIFY(layout.Cut.isEmpty());
      QCOMPARE(layout.Columns(), surface.width());
      return;
    }
    QCOMPARE(layout.Cut.left(), layout.Input.right() + 1);
    QCOMPARE(layout.Cut.right(), surface.width() - 1);
    // Wide enough for its caption, at most a quarter of the width.
    QVERIFY(layout.Cut.width() >= metrics.horizontalAdvance(brasslark::CutCaption));
    QVERIFY(layout.Cut.width() <= std::max(surface.width() / 4, metrics.horizontalAdvance(brasslark::CutCaption) + 8));
  }

  void timeTicks_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("secondColumn");
    // 45 columns apart at least, as the designed picture needs.
    QTest::newRow("one second: tenths")
        << 1.0 << 558
        << QStringList{"0 s", "0.1 s", "0.2 s", "0.3 s", "0.4 s", "0.5 s", "0.6 s", "0.7 s", "0.8 s", "0.9 s", "1.0 s"}
        << 56;
    QTest::newRow("3.6 seconds: halves")
        << 3.6 << 558 << QStringList{"0 s", "0.5 s", "1.0 s", "1.5 s", "2.0 s", "2.5 s", "3.0 s", "3.5 s"} << 77;
    QTest::newRow("the longest 4-bit program: two seconds")
        << 17.48 << 558 << QStringList{"0 s", "2 s", "4 s", "6 s", "8 s", "10 s", "12 s", "14 s", "16 s"} << 64;
    QTest::newRow("a 1-bit program: ten seconds")
        << 104.59 << 558
        << QStringList{"0 s", "10 s", "20 s", "30 s", "40 s", "50 s", "60 s", "70 s", "80 s", "90 s", "100 s"} << 53;
  }

  void timeTicks() {
    QFETCH(double, seconds);
    QFETCH(int, columns);
    QFETCH(QStringList, labels);
    QFETCH(int, secondColumn);
    const std::vector<TimeTick> ticks = brasslark::TimeTicks(seconds, columns, 45);
    QCOMPARE(LabelsOf(ticks), labels);
    QCOMPARE(ticks.front().Column, 0);
    QCOMPARE(ticks[1].Column, secondColumn);
    QVERIFY(ticks.back().Column <= columns - 1);
  }

  // Drawn at the designed size: each track's area is all trace, so no
  // caption or label lies over a waveform; the captions' strips and the
  // axis hold no trace.
  void captionsLeaveTheTracesWhole_data() {
    QTest::addColumn<double>("cutShare");
    QTest::newRow("whole input") << 0.0;
    QTest::newRow("cut to fit") << 0.4;
  }

  void captionsLeaveTheTracesWhole() {
    QFETCH(double, cutShare);
    const QFont font = WindowFont();
    QImage surface(558, 113, QImage::Format_RGB32);
    const SoundPictureLayout layout = LayOutSoundPicture(surface.size(), QFontMetrics(font), cutShare);
    brasslark::DrawSoundPicture(surface, layout, FullScalePicture(layout.Columns(), 3.0, cutShare * 5.0), font);

    QVERIFY(AllOf(surface, layout.Input, brasslark::InputTraceColour));
    QVERIFY(AllOf(surface, layout.Output, brasslark::OutputTraceColour));
    for (const QRect& free : {layout.InputCaption, layout.OutputCaption, layout.Axis}) {
      QVERIFY(!AnyOf(surface, free, brasslark::InputTraceColour));
      QVERIFY(!AnyOf(surface, free, brasslark::OutputTraceColour));
    }
    // The cut part is hatched and holds no trace.
    QCOMPARE(AnyOf(surface, QRect(layout.Columns(), 0, surface.width() - layout.Columns(), layout.Axis.top()),
                   HatchColour),
             cutShare > 0.0);
    if (cutShare > 0.0) {
      QVERIFY(!AnyOf(surface, layout.Cut, brasslark::InputTraceColour));
      QVERIFY(!AnyOf(surface, layout.Cut, brasslark::OutputTraceColour));
    }
  }

  // The position of a sound that plays lies in the tracks, never in the
  // part that was cut.
  void positionsLieInTheTracks() {
    const SoundPictureLayout layout = LayOutSoundPicture(QSize(558, 113), QFontMetrics(WindowFont()), 0.5);
    QCOMPARE(layout.ColumnAt(0.0, 3.0), 0);
    QCOMPARE(layout.ColumnAt(3.0, 3.0), layout.Columns() - 1);
    QCOMPARE(layout.ColumnAt(9.0, 3.0), layout.Columns() - 1);
    QVERIFY(layout.ColumnAt(1.5, 3.0) < layout.Cut.left());
  }
};

QTEST_MAIN(SoundPictureTest)
#include "SoundPicture_test.moc"

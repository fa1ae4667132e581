/*
 * Draws the pictures of the diagnostic views into a QImage and reads the bytes that the waveform
 * view traces. The waveform and the value map go pixel by pixel through PenCanvas, whose current
 * point joins one LineTo to the next. The sound picture goes through QPainter instead:
 * LayOutSoundPicture first divides the surface into rectangles, the caller supplies one level
 * range per column of that layout, and DrawSoundPicture then fills the rectangles. Rows count
 * downwards throughout, so the waveform shows larger byte values lower, while the sound picture
 * turns its levels round to show higher ones higher.
 */
#include "main/window/DiagnosticViews.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "stringz/Stringz.h"

namespace brasslark {

PenCanvas::PenCanvas(QImage& surface) : surface_(surface) {
  const QImage::Format format = surface_.format();
  // Plot writes whole QRgb values into the scan lines, so each pixel must take 32 bits in this
  // channel order. A null image is left as it is: its width and height are 0, and Plot clips every
  // point.
  if (!surface_.isNull() && format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied) {
    surface_.convertTo(QImage::Format_RGB32);
  }
}

void PenCanvas::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

void PenCanvas::Plot(int x, int y) {
  if (x < 0 || y < 0 || x >= surface_.width() || y >= surface_.height()) return;
  // Full alpha keeps the pixel valid in all three accepted formats; an opaque colour is the same
  // premultiplied or not.
  reinterpret_cast<QRgb*>(surface_.scanLine(y))[x] = pen_ | 0xff000000u;
}

void PenCanvas::LineTo(int x, int y) {
  // Walk along the longer axis a, one pixel per step, and move along the
  // shorter axis b when error > 0, that is when the exact line one step
  // further on lies more than half a pixel beyond the current b (error is
  // scaled by 2 * length along a).
  const bool steep = std::abs(y - y_) > std::abs(x - x_);
  int a = steep ? y_ : x_;
  int b = steep ? x_ : y_;
  const int aEnd = steep ? y : x;
  const int bEnd = steep ? x : y;
  const int aLength = std::abs(aEnd - a);
  const int bLength = std::abs(bEnd - b);
  const int aStep = aEnd >= a ? 1 : -1;
  const int bStep = bEnd >= b ? 1 : -1;
  // From (0, 0) to (4, 2) the lengths are 4 and 2, so error starts at 0 and is 0, 4, 0, 4 at the
  // four tests. That plots (0, 0), (1, 0), (2, 1) and (3, 1); the target (4, 2) is left to the
  // next line.
  int error = 2 * bLength - aLength;
  for (int k = 0; k < aLength; ++k) {
    if (steep) {
      Plot(b, a);
    } else {
      Plot(a, b);
    }
    if (error > 0) {
      b += bStep;
      error -= 2 * aLength;
    }
    error += 2 * bLength;
    a += aStep;
  }
  MoveTo(x, y);
}

void PenCanvas::FillWhite() { surface_.fill(qRgb(255, 255, 255)); }

double WaveformScale(int imageHeight) { return imageHeight / 256.0; }

// At height 128 the scale is 0.5: sample 3 gives 1.5 and row 2, sample 5 gives 2.5 and also row 2.
int WaveformRow(int sample, double scale) {
  return static_cast<int>(stringz::RoundHalfEven(sample * scale));
}

void DrawWaveform(QImage& surface, int imageWidth, int imageHeight,
                  const std::vector<uint8_t>& data, int step, SampleSign sign) {
  // This return comes before the fill, so the surface keeps its earlier picture.
  if (data.empty()) return;
  // Exclusive-or 128 moves signed bytes to the unsigned order: 0x80 (-128) becomes 0, 0 becomes
  // 128 on the centre line, and 0x7F becomes 255.
  const int flip = sign == SampleSign::Signed ? 128 : 0;
  const double scale = WaveformScale(imageHeight);
  PenCanvas canvas(surface);
  canvas.FillWhite();

  const int centre = WaveformRow(128, scale);
  canvas.SetPen(qRgb(0, 0, 255));
  canvas.MoveTo(0, centre);
  canvas.LineTo(imageWidth + 1, centre);

  // The trace ends at the last byte read: the columns after it stay blank
  // rather than showing bytes that are not part of the data.
  canvas.SetPen(qRgb(0, 0, 0));
  canvas.MoveTo(0, centre);
  const auto length = static_cast<int64_t>(data.size());
  for (int i = 0; i <= imageWidth - 2; ++i) {
    // The product is taken in 64 bits so that a large step cannot overflow. A negative step ends
    // the trace after column 0, and a step of 0 repeats the first byte.
    const int64_t position = int64_t{i} * step;
    if (position < 0 || position >= length) break;
    canvas.LineTo(i, WaveformRow(data[static_cast<size_t>(position)] ^ flip, scale));
  }
}

void DrawValueMap(QImage& surface, const ValueMapTable& valueMap) {
  PenCanvas canvas(surface);
  for (int i = 0; i < 256; ++i) {
    // Entry 255 wraps to v = 0, where both ends of the line meet and nothing is drawn. For v = 5
    // the line covers rows 50 up to 6, since LineTo leaves out its target.
    const int v = (valueMap[static_cast<size_t>(i)] + 1) % 256;
    canvas.SetPen(qRgb((10 * v) % 256, (20 * v) % 256, (30 * v) % 256));
    canvas.MoveTo(i, 10 * v);
    canvas.LineTo(i, v);
    if (i % 16 == 0) {
      canvas.SetPen(i % 64 == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
      canvas.MoveTo(i, 0);
      canvas.LineTo(i, 100);
    }
  }
}

int SoundPictureLayout::ColumnAt(double seconds, double length) const {
  if (length <= 0.0) return Input.left();
  // Scaling by Columns() - 1 puts the end of the sound on the last column, not one past it. With
  // 101 columns, 2.5 s of 10 s lies 25 columns from the left edge.
  return Input.left() + static_cast<int>(std::clamp(seconds / length, 0.0, 1.0) * (Columns() - 1));
}

SoundPictureLayout LayOutSoundPicture(QSize surface, const QFontMetrics& metrics, double cutShare) {
  SoundPictureLayout layout;
  const int width = surface.width();
  const int captionHeight = metrics.height();
  // A tick of 3 pixels above the axis labels.
  const int axisHeight = metrics.height() + 4;
  const int tracksHeight = std::max(0, surface.height() - axisHeight);
  const int half = tracksHeight / 2;
  int cutWidth = 0;
  if (cutShare > 0.0) {
    const int captionWidth = metrics.horizontalAdvance(CutCaption) + 8;
    // The share is capped at a quarter of the width, but the caption's need wins over that cap, up
    // to half the width. At width 400 with a caption needing 60, a share of 0.5 gives 100 and a
    // share of 0.01 gives 60.
    cutWidth = std::max(std::min(static_cast<int>(std::lround(width * cutShare)), width / 4),
                        std::min(captionWidth, width / 2));
  }
  const int tracksWidth = std::max(1, width - cutWidth);
  layout.InputCaption = QRect(0, 0, tracksWidth, captionHeight);
  layout.Input = QRect(0, captionHeight, tracksWidth, std::max(1, half - captionHeight));
  // Row half stays free between the tracks; DrawSoundPicture draws the dividing line there.
  layout.OutputCaption = QRect(0, half + 1, tracksWidth, captionHeight);
  layout.Output = QRect(0, half + 1 + captionHeight, tracksWidth, std::max(1, tracksHeight - half - 1 - captionHeight));
  // The axis spans the full width, because DrawCut writes the cut's length below the hatched part.
  layout.Axis = QRect(0, tracksHeight, width, axisHeight);
  if (cutWidth > 0) layout.Cut = QRect(tracksWidth, 0, cutWidth, tracksHeight);
  return layout;
}

namespace {

// "0 s", "0.5 s", "12 s": whole seconds without a point.
QString SecondsLabel(double seconds, bool tenths) {
  return QString::fromStdString(stringz::FixedText(seconds, tenths ? 1 : 0)) + " s";
}

}  // namespace

std::vector<TimeTick> TimeTicks(double seconds, int columns, int spacing) {
  std::vector<TimeTick> ticks;
  if (seconds <= 0.0 || columns < 2) return ticks;
  const double columnsPerSecond = (columns - 1) / seconds;
  double step = 0.1;
  // The inner break leaves a step that is wide enough, which also ends this loop. For 10 s over
  // 501 columns there are 50 columns per second; with spacing 60, steps 0.1 to 1 give at most 50
  // columns, and step 2 gives 100 and is taken.
  for (double decade = 0.1; step * columnsPerSecond < spacing; decade *= 10) {
    for (const double factor : {1.0, 2.0, 5.0}) {
      step = factor * decade;
      if (step * columnsPerSecond >= spacing) break;
    }
  }
  const bool tenths = step < 1.0;
  // Counted in steps, so that 0.1 added up never drifts past a mark.
  for (int k = 0; k * step <= seconds + 1e-9; ++k) {
    // The small slack in the loop's bound keeps a mark at the very end: 3 * 0.1 is slightly more
    // than 0.3 in doubles.
    const double at = k * step;
    ticks.push_back({static_cast<int>(std::lround(at * columnsPerSecond)), k == 0 ? QString("0 s") : SecondsLabel(at, tenths)});
  }
  return ticks;
}

namespace {

// One track of the sound picture: a centre line, then each column's range
// of levels as a vertical line that reaches the column before it, so that a
// steep edge between two columns stays one trace.
void DrawTrack(QPainter& painter, const std::vector<LevelRange>& columns, const QRect& area, QRgb colour) {
  // Level 1 maps to the top row, 0 to the middle and -1 to the bottom; the clamp keeps louder
  // levels inside the area.
  const auto rowOf = [&](double level) {
    return area.top() + static_cast<int>(std::lround((1.0 - std::clamp(level, -1.0, 1.0)) / 2.0 * (area.height() - 1)));
  };
  const int count = std::min(static_cast<int>(columns.size()), area.width());
  painter.setPen(QColor(0, 0, 255));
  painter.drawLine(area.left(), rowOf(0.0), area.left() + count - 1, rowOf(0.0));
  painter.setPen(QColor::fromRgb(colour));
  for (int column = 0; column < count; ++column) {
    LevelRange range = columns[static_cast<std::size_t>(column)];
    if (column > 0) {
      // After a column of 0.1 to 0.2, one of 0.6 to 0.8 is drawn from 0.2 to 0.8. Overlapping
      // ranges stay unchanged. The neighbour is read from columns, not from the widened copy, so
      // an extension does not spread to later columns.
      range.Low = std::min(range.Low, columns[static_cast<std::size_t>(column) - 1].High);
      range.High = std::max(range.High, columns[static_cast<std::size_t>(column) - 1].Low);
    }
    const int x = area.left() + column;
    painter.drawLine(x, rowOf(range.High), x, rowOf(range.Low));
  }
}

constexpr QRgb CaptionColour = qRgb(96, 96, 96);

void DrawCaption(QPainter& painter, const QRect& strip, const QString& caption) {
  painter.setPen(QColor::fromRgb(CaptionColour));
  painter.drawText(strip.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
}

// The time axis under the tracks: a mark and a label at each tick, each
// label whole inside the tracks' width.
void DrawTimeAxis(QPainter& painter, const SoundPictureLayout& layout, double seconds) {
  const QRect& axis = layout.Axis;
  const QFontMetrics metrics = painter.fontMetrics();
  painter.setPen(QColor(160, 160, 160));
  painter.drawLine(axis.left(), axis.top(), layout.Input.right(), axis.top());
  const int spacing = metrics.horizontalAdvance(QStringLiteral("00.0 s")) + 12;
  int freeFrom = axis.left();
  for (const TimeTick& tick : TimeTicks(seconds, layout.Columns(), spacing)) {
    const int x = layout.Input.left() + tick.Column;
    painter.setPen(QColor(160, 160, 160));
    painter.drawLine(x, axis.top(), x, axis.top() + 2);
    const int labelWidth = metrics.horizontalAdvance(tick.Label);
    const int left = std::max(x - labelWidth / 2, axis.left());
    // A label that would touch the one before it or pass the tracks' right edge is dropped, but
    // its mark is already drawn. QRect::right() is the last column inside, hence the + 1.
    if (left < freeFrom || left + labelWidth > layout.Input.right() + 1) continue;
    painter.setPen(QColor::fromRgb(CaptionColour));
    painter.drawText(QRect(left, axis.top() + 3, labelWidth, axis.height() - 3), Qt::AlignLeft | Qt::AlignVCenter,
                     tick.Label);
    freeFrom = left + labelWidth + 4;
  }
}

// The part of the input that was cut to fit: hatched, with its caption, and
// its length under it on the axis.
void DrawCut(QPainter& painter, const SoundPictureLayout& layout, double cutSeconds) {
  const QRect& cut = layout.Cut;
  painter.fillRect(cut, QColor(232, 232, 232));
  // The pattern paints only its lines, so the solid fill before it supplies the grey between them.
  painter.fillRect(cut, QBrush(QColor(176, 176, 176), Qt::BDiagPattern));
  painter.setPen(QPen(QColor(96, 96, 96), 1, Qt::DashLine));
  painter.drawLine(cut.left(), cut.top(), cut.left(), cut.bottom());
  painter.setPen(QColor::fromRgb(CaptionColour));
  // An opaque background keeps the hatching from running through the caption. It is switched off
  // again before the length is written on the white axis.
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(QColor(232, 232, 232));
  painter.drawText(QRect(cut.left() + 4, layout.InputCaption.top(), cut.width() - 4, layout.InputCaption.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, CutCaption);
  painter.setBackgroundMode(Qt::TransparentMode);
  const QString length = "+" + QString::fromStdString(stringz::FixedText(cutSeconds, cutSeconds < 10 ? 2 : 1)) + " s";
  painter.drawText(QRect(cut.left() + 4, layout.Axis.top() + 3, cut.width() - 4, layout.Axis.height() - 3),
                   Qt::AlignLeft | Qt::AlignVCenter, length);
}

}  // namespace

void DrawSoundPicture(QImage& surface, const SoundPictureLayout& layout, const SoundPicture& picture,
                      const QFont& font) {
  surface.fill(Qt::white);
  QPainter painter(&surface);
  painter.setFont(font);
  DrawCaption(painter, layout.InputCaption, InputTrackCaption);
  DrawTrack(painter, picture.Input, layout.Input, InputTraceColour);
  painter.setPen(QColor(160, 160, 160));
  painter.drawLine(0, layout.OutputCaption.top() - 1, layout.Axis.right(), layout.OutputCaption.top() - 1);
  DrawCaption(painter, layout.OutputCaption, OutputTrackCaption);
  DrawTrack(painter, picture.Output, layout.Output, OutputTraceColour);
  DrawTimeAxis(painter, layout, picture.Seconds);
  if (!layout.Cut.isEmpty()) DrawCut(painter, layout, picture.CutSeconds);
}

std::optional<WaveformFile> WaveformFile::Open(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  return WaveformFile(std::make_unique<InputFile>(path));
}

std::vector<uint8_t> WaveformFile::ReadData() {
  // A file shorter than the header gives a negative length and so an empty result; 1080 bytes give
  // 1000, and 100000 bytes give the maximum of 65280.
  const int64_t length = std::min(file_->Size() - kWaveformHeaderBytes, kWaveformMaxBytes);
  std::vector<uint8_t> data;
  if (length > 0) {
    data.resize(static_cast<size_t>(length));
    file_->ReadAt(kWaveformHeaderBytes, data);
  }
  file_->Close();
  return data;
}

}  // namespace brasslark

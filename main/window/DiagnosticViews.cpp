#include "main/window/DiagnosticViews.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "stringz/Stringz.h"

namespace brasslark {

PenCanvas::PenCanvas(QImage& surface) : surface_(surface) {
  const QImage::Format format = surface_.format();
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

int WaveformRow(int sample, double scale) {
  return static_cast<int>(stringz::RoundHalfEven(sample * scale));
}

void DrawWaveform(QImage& surface, int imageWidth, int imageHeight,
                  const std::vector<uint8_t>& data, int step, SampleSign sign) {
  if (data.empty()) return;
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
    const int64_t position = int64_t{i} * step;
    if (position < 0 || position >= length) break;
    canvas.LineTo(i, WaveformRow(data[static_cast<size_t>(position)] ^ flip, scale));
  }
}

void DrawValueMap(QImage& surface, const ValueMapTable& valueMap) {
  PenCanvas canvas(surface);
  for (int i = 0; i < 256; ++i) {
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

namespace {

// One half of the sound picture: a centre line, then each column's range of
// levels as a vertical line that reaches the column before it, so that a
// steep edge between two columns stays one trace.
void DrawTrack(QPainter& painter, const std::vector<LevelRange>& columns, int top, int height, QRgb colour,
               const QString& caption) {
  const auto rowOf = [&](double level) {
    return top + static_cast<int>(std::lround((1.0 - std::clamp(level, -1.0, 1.0)) / 2.0 * (height - 1)));
  };
  painter.setPen(QColor(0, 0, 255));
  painter.drawLine(0, rowOf(0.0), static_cast<int>(columns.size()) - 1, rowOf(0.0));
  painter.setPen(QColor::fromRgb(colour));
  for (std::size_t column = 0; column < columns.size(); ++column) {
    LevelRange range = columns[column];
    if (column > 0) {
      range.Low = std::min(range.Low, columns[column - 1].High);
      range.High = std::max(range.High, columns[column - 1].Low);
    }
    const int x = static_cast<int>(column);
    painter.drawLine(x, rowOf(range.High), x, rowOf(range.Low));
  }
  // The caption stays legible over the trace.
  painter.setPen(QColor(96, 96, 96));
  painter.setBackground(Qt::white);
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.drawText(QPoint(3, top + painter.fontMetrics().ascent() + 1), caption);
  painter.setBackgroundMode(Qt::TransparentMode);
}

}  // namespace

void DrawSoundPicture(QImage& surface, const SoundPicture& picture, const QFont& font) {
  surface.fill(Qt::white);
  QPainter painter(&surface);
  painter.setFont(font);
  const int half = surface.height() / 2;
  DrawTrack(painter, picture.Input, 0, half, qRgb(0, 0, 0), InputTrackCaption);
  DrawTrack(painter, picture.Output, half + 1, surface.height() - half - 1, qRgb(0, 110, 130), OutputTrackCaption);
  painter.setPen(QColor(160, 160, 160));
  painter.drawLine(0, half, surface.width() - 1, half);
}

std::optional<WaveformFile> WaveformFile::Open(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  return WaveformFile(std::make_unique<InputFile>(path));
}

std::vector<uint8_t> WaveformFile::ReadData() {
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

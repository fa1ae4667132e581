#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>

#include "main/conversions/ConversionState.h"
#include "main/core/Files.h"
#include "main/preview/SoundPicture.h"

class QFont;
class QFontMetrics;

namespace brasslark {

// Pen drawing on a 32-bit image, pixel for pixel:
// - MoveTo sets the current point.
// - LineTo draws a one-pixel line in the pen colour from the current point up
//   to the target, leaving the target itself out, and makes the target the
//   current point. The pixels follow Bresenham's rule: one pixel for each step
//   along the longer axis, starting at the current point; the shorter axis
//   steps once the exact line lies more than half a pixel away, so at exactly
//   half way the pixel stays on the start's side. A line to the current point
//   draws nothing.
// - FillWhite paints the whole image white.
// Coordinates are pixels, (0, 0) at the top left, y growing downwards; points
// outside the image are clipped.
class PenCanvas {
 public:
  // Images of other formats are converted to QImage::Format_RGB32 first.
  explicit PenCanvas(QImage& surface);

  void SetPen(QRgb colour) { pen_ = colour; }
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void FillWhite();

 private:
  void Plot(int x, int y);

  QImage& surface_;
  QRgb pen_ = qRgb(0, 0, 0);
  int x_ = 0;
  int y_ = 0;
};

// Rows of the waveform view for an image of the given height: byte value s
// (after the sign flip) lies on row round(s * height / 256), halves to even.
double WaveformScale(int imageHeight);
int WaveformRow(int sample, double scale);

// The waveform view. Clears the surface, draws a blue centre line across the
// image's width and traces column i at the byte read at position i * step,
// exclusive-or 128 when the samples are signed; the trace runs from column 0
// to imageWidth - 2 and stops at the last byte of data. The image's width
// and height are those of the control on screen, which may differ from the
// surface's size. Empty data draws nothing at all.
enum class SampleSign { Unsigned, Signed };
void DrawWaveform(QImage& surface, int imageWidth, int imageHeight,
                  const std::vector<uint8_t>& data, int step, SampleSign sign);

// The value-map plot, drawn over what the surface holds: column i shows entry
// i as a vertical line from row 10 v to row v, v = entry + 1 (mod 256), in the
// colour (10 v, 20 v, 30 v) mod 256; every 16th column gets a marker on rows
// 0 to 99, red at multiples of 64 and blue elsewhere.
void DrawValueMap(QImage& surface, const ValueMapTable& valueMap);

// Where the parts of the picture of what the TED plays lie on a surface:
// the input as prepared above the TED's output, each track below a strip
// that holds its caption (so that no caption covers a trace), and a time
// axis in seconds along the bottom. When the input was cut to fit, the
// tracks end short of the right edge and the part that was cut stands
// right of them, as wide as its share of the input, but at least wide
// enough for its caption and at most a quarter of the width (its caption
// says how long it is).
struct SoundPictureLayout {
  QRect InputCaption;
  QRect Input;
  QRect OutputCaption;
  QRect Output;
  QRect Axis;
  QRect Cut;  // empty when nothing was cut
  // The columns of the picture: the tracks' width, one column per pixel.
  int Columns() const { return Input.width(); }
  // The column at a time into the sound of the given length.
  int ColumnAt(double seconds, double length) const;
};
SoundPictureLayout LayOutSoundPicture(QSize surface, const QFontMetrics& metrics, double cutShare);

// A mark of the time axis: its column and its label ("0 s", "0.5 s", "2 s").
struct TimeTick {
  int Column = 0;
  QString Label;
};
// Marks at whole steps of 0.1, 0.2 or 0.5 seconds times a power of ten,
// the finest step whose marks lie at least spacing columns apart, from 0 to
// the sound's length over columns.
std::vector<TimeTick> TimeTicks(double seconds, int columns, int spacing);

// The picture of what the TED plays, laid out by layout: picture must have
// layout.Columns() columns. Each track's caption is written in font.
inline const QString InputTrackCaption = QStringLiteral("Input as prepared");
inline const QString OutputTrackCaption = QStringLiteral("TED output");
inline const QString CutCaption = QStringLiteral("cut to fit");
inline constexpr QRgb InputTraceColour = qRgb(0, 0, 0);
inline constexpr QRgb OutputTraceColour = qRgb(0, 110, 130);
void DrawSoundPicture(QImage& surface, const SoundPictureLayout& layout, const SoundPicture& picture,
                      const QFont& font);

// The data the waveform view shows: every file is taken to start with an
// 80-byte header (the tracker formats have one, and for the others the first
// bytes are as good to skip), and at most 65280 bytes after it are shown.
inline constexpr int64_t kWaveformHeaderBytes = 80;
inline constexpr int64_t kWaveformMaxBytes = 65280;

class WaveformFile {
 public:
  // Nothing when no file of that name exists (a folder does not count);
  // FileError when it exists but cannot be opened for reading.
  static std::optional<WaveformFile> Open(const std::string& path);

  // The bytes behind the header, at most kWaveformMaxBytes; empty when the
  // file holds no more than the header. Closes the file. A failing size,
  // seek, read or close throws FileError.
  std::vector<uint8_t> ReadData();

 private:
  explicit WaveformFile(std::unique_ptr<InputFile> file) : file_(std::move(file)) {}

  std::unique_ptr<InputFile> file_;
};

}  // namespace brasslark

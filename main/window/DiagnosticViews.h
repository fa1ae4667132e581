#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRgb>

#include "main/conversions/ConversionState.h"
#include "main/core/Files.h"
#include "main/preview/SoundPicture.h"

class QFont;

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

// The picture of what the TED plays, over the whole surface: the input as
// prepared in the upper half and the TED's output in the lower half, one
// column of the picture to each column of pixels, each half captioned in
// font. The picture has a column for each pixel of the surface's width.
inline const QString InputTrackCaption = QStringLiteral("Input as prepared");
inline const QString OutputTrackCaption = QStringLiteral("TED output");
void DrawSoundPicture(QImage& surface, const SoundPicture& picture, const QFont& font);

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

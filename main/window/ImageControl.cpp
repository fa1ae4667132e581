/*
 * Paints a stored image with a marker line laid over it; changing either one schedules the repaint
 * that reads both.
 */
#include "main/window/ImageControl.h"

#include <QPainter>
#include <algorithm>

namespace brasslark {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {}

void ImageControl::ResizeSurface(QSize size) {
  if (surface_.size() == size) return;
  QImage resized(size, QImage::Format_RGB32);
  resized.fill(Qt::white);
  if (!surface_.isNull()) {
    QPainter painter(&resized);
    painter.drawImage(0, 0, surface_);
  }
  surface_ = std::move(resized);
  update();
}

void ImageControl::SetPositionLine(int x) {
  // Every negative x becomes -1, so going from -5 to -1 repaints nothing.
  x = std::max(x, -1);
  if (x == positionLine_) return;
  // Only the two columns change.
  if (positionLine_ >= 0) update(positionLine_, 0, 1, height());
  // update() only schedules: when the old column is painted, this already holds the new position,
  // so the image alone shows there.
  positionLine_ = x;
  if (positionLine_ >= 0) update(positionLine_, 0, 1, height());
}

void ImageControl::paintEvent(QPaintEvent*) {
  if (surface_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, surface_);
  if (positionLine_ < 0) return;
  painter.setPen(QColor(255, 0, 0));
  painter.drawLine(positionLine_, 0, positionLine_, height() - 1);
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent*) { emit DoubleClicked(); }

}  // namespace brasslark

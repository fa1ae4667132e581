#include "main/window/ImageControl.h"

#include <QPainter>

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

void ImageControl::paintEvent(QPaintEvent*) {
  if (surface_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, surface_);
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent*) { emit DoubleClicked(); }

}  // namespace brasslark

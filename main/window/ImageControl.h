#pragma once

#include <QImage>
#include <QWidget>

namespace brasslark {

// A picture area: shows its drawing surface from the top left corner, clipped
// to the control, and reports double-clicks. Whoever draws on the surface
// calls update() afterwards.
class ImageControl : public QWidget {
  Q_OBJECT

 public:
  explicit ImageControl(QWidget* parent);

  QImage& Surface() { return surface_; }
  const QImage& Surface() const { return surface_; }

  // Gives the surface a new size; what it held stays at the top left and any
  // new area is white. A surface that did not exist yet is created white.
  void ResizeSurface(QSize size);

  // A vertical red line over the surface at column x (none when negative),
  // such as the position of a sound that plays; it is not drawn into the
  // surface, so moving it leaves the picture as it was.
  void SetPositionLine(int x);
  int PositionLine() const { return positionLine_; }

 signals:
  void DoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QImage surface_;
  int positionLine_ = -1;
};

}  // namespace brasslark

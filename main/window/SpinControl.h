#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace brasslark {

// A pair of left/right arrow buttons bound to an edit box. A click on the
// right arrow, or the Up key typed in the edit box, raises the position by
// the increment; the left arrow and the Down key lower it. The position stays
// inside the range without wrapping around: a step that would leave it stops
// at the bound. Each step writes the new position into the edit box.
//
// Text typed into the edit box moves the position when it is a whole decimal
// number inside the range. Any other text (out of range, not a number) leaves
// the position where it was, and the next step starts from there and writes
// its result over the typed text. A text reader set with SetTextReader
// replaces that rule: the position is then always the number the reader
// finds in the text, even outside the range, and steps start from it.
class SpinControl : public QWidget {
  Q_OBJECT

 public:
  SpinControl(QWidget* parent, QLineEdit* edit, int minimum, int maximum, int increment,
              int position);

  int Position() const { return position_; }

  // How the edit box's text gives the position, for a box whose text is
  // read by other rules than whole decimal numbers.
  void SetTextReader(std::function<int(const QString&)> reader);

  // Sets the position (kept inside the range) and writes it into the edit box.
  void SetPosition(int position);
  // One step up (+1) or down (-1).
  void Step(int direction);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FollowText(const QString& text);

  QLineEdit* edit_;
  std::function<int(const QString&)> reader_;
  QToolButton* down_;
  QToolButton* up_;
  int minimum_;
  int maximum_;
  int increment_;
  int position_;
};

}  // namespace brasslark

#include "main/window/SpinControl.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace brasslark {

SpinControl::SpinControl(QWidget* parent, QLineEdit* edit, int minimum, int maximum, int increment,
                         int position)
    : QWidget(parent),
      edit_(edit),
      down_(new QToolButton(this)),
      up_(new QToolButton(this)),
      minimum_(minimum),
      maximum_(maximum),
      increment_(increment),
      position_(std::clamp(position, minimum, maximum)) {
  // The arrows are worked with the mouse; the keyboard reaches them through
  // the edit box, so the Tab key passes them by.
  setFocusPolicy(Qt::NoFocus);
  for (QToolButton* button : {down_, up_}) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
  }
  down_->setObjectName("LeftArrow");
  down_->setArrowType(Qt::LeftArrow);
  up_->setObjectName("RightArrow");
  up_->setArrowType(Qt::RightArrow);
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
  connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });

  // Connected before any handler of the edit box, so that a change handler
  // already reads the position that the new text gives.
  connect(edit_, &QLineEdit::textChanged, this, &SpinControl::FollowText);
  edit_->installEventFilter(this);
}

void SpinControl::SetPosition(int position) {
  position_ = std::clamp(position, minimum_, maximum_);
  edit_->setText(QString::number(position_));
}

void SpinControl::Step(int direction) {
  // Computed wide so that no range and increment can overflow.
  const long long target = static_cast<long long>(position_) + static_cast<long long>(direction) * increment_;
  SetPosition(static_cast<int>(std::clamp<long long>(target, minimum_, maximum_)));
}

void SpinControl::SetTextReader(std::function<int(const QString&)> reader) {
  reader_ = std::move(reader);
  FollowText(edit_->text());
}

void SpinControl::FollowText(const QString& text) {
  if (reader_) {
    position_ = reader_(text);
    return;
  }
  bool isNumber = false;
  const int value = text.trimmed().toInt(&isNumber, 10);
  if (isNumber && value >= minimum_ && value <= maximum_) position_ = value;
}

bool SpinControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress && isEnabled()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? +1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SpinControl::resizeEvent(QResizeEvent*) {
  const int half = width() / 2;
  down_->setGeometry(0, 0, half, height());
  up_->setGeometry(half, 0, width() - half, height());
}

}  // namespace brasslark

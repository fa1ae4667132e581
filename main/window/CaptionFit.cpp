#include "main/window/CaptionFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "main/window/WindowTexts.h"

namespace brasslark {

namespace {

// The room a control's caption has in its place: a label's text area, the
// text area beside a radio button's or check box's indicator, a button's
// face. Nothing for a control without a caption of one line.
std::optional<int> CaptionRoom(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    if (label->wordWrap() || label->text().isEmpty()) return std::nullopt;
    return label->contentsRect().width() - 2 * label->margin();
  }
  const auto* button = qobject_cast<const QAbstractButton*>(control);
  if (!button || button->text().isEmpty()) return std::nullopt;
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QRadioButton*>(button)) contents = QStyle::SE_RadioButtonContents;
  if (qobject_cast<const QCheckBox*>(button)) contents = QStyle::SE_CheckBoxContents;
  return button->style()->subElementRect(contents, &option, button).width();
}

QString CaptionOf(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  return {};
}

// The width a control's caption needs beyond the room its place gives it
// (0 when it fits).
int CaptionShortfall(const QWidget* control) {
  const std::optional<int> room = CaptionRoom(control);
  if (!room) return 0;
  return std::max(0, control->fontMetrics().horizontalAdvance(PlainCaption(CaptionOf(control))) - *room);
}

// The narrowest a control may become: a list as wide as shows its widest
// item whole, a captioned control as wide as shows its caption; any other
// control keeps its width.
int NarrowestWidth(const QWidget* control) {
  if (const auto* list = qobject_cast<const QComboBox*>(control)) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    const int field =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width();
    int widest = 0;
    for (int item = 0; item < list->count(); ++item) {
      widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->itemText(item)));
    }
    return list->width() - field + widest;
  }
  if (CaptionRoom(control)) return control->width() + CaptionShortfall(control);
  return control->width();
}

bool SameRow(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

// The sibling shown right of place on its row that begins nearest to it.
QWidget* NextOnRow(const QWidget* control, const QRect& place) {
  QWidget* next = nullptr;
  for (QWidget* sibling : control->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (sibling == control || sibling->isHidden() || !SameRow(sibling->geometry(), place)) continue;
    if (sibling->x() <= place.left()) continue;
    if (!next || sibling->x() < next->x()) next = sibling;
  }
  return next;
}

// How much of a panel's margin on the left a control may take to make
// room on its row: it keeps this many pixels inside the frame.
constexpr int LeastLeftMargin = 4;

// A label grows to its left; its right edge stays clear of the control
// beside it.
void FitLabel(QWidget* label, int shortfall) {
  QRect place = label->geometry();
  const QRect inside = label->parentWidget()->contentsRect();
  int right = place.right();
  if (const QWidget* next = NextOnRow(label, place)) right = std::min(right, next->x() - 1);
  const int needed = place.width() + shortfall;
  int left = std::max(inside.left(), right - needed + 1);
  // Any control left of it on its row keeps its place.
  for (const QWidget* sibling : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (sibling == label || sibling->isHidden() || !SameRow(sibling->geometry(), place)) continue;
    if (sibling->geometry().right() < place.left()) left = std::max(left, sibling->geometry().right() + 1);
  }
  // Short of room on the left, into the gap on the right.
  if (right - left + 1 < needed) {
    int limit = inside.right();
    if (const QWidget* next = NextOnRow(label, place)) limit = next->x() - 1;
    right = std::min(limit, left + needed - 1);
  }
  place.setLeft(left);
  place.setRight(right);
  label->setGeometry(place);
}

// A radio button, check box or button grows to its right; the control
// beside it moves right, narrower as far as it may. Where the row still
// lacks room, the button moves left into its panel's margin; short of
// that, its place stays as it is.
void FitButton(QWidget* button, int shortfall) {
  const QRect inside = button->parentWidget()->contentsRect();
  QRect place = button->geometry();
  QWidget* next = NextOnRow(button, place);
  const int needed = place.width() + shortfall;
  if (!next) {
    place.setRight(std::min(inside.right(), place.left() + needed - 1));
    button->setGeometry(place);
    return;
  }
  // The next control at its narrowest, ending where it ended, and the
  // button in the room left of it.
  const QRect nextPlace = next->geometry();
  const int nextLeft = std::max(nextPlace.left(), std::min(place.left() + needed, nextPlace.right() - NarrowestWidth(next) + 1));
  const int room = nextLeft - place.left();
  const int borrowed = std::min(needed - std::min(needed, room), std::max(0, place.left() - inside.left() - LeastLeftMargin));
  if (room + borrowed < needed) return;
  next->setGeometry(QRect(QPoint(nextLeft, nextPlace.top()), nextPlace.bottomRight()));
  place.setLeft(place.left() - borrowed);
  place.setRight(place.left() + needed - 1);
  button->setGeometry(place);
}

}  // namespace

void FitCaptions(QWidget* window) {
  for (QWidget* control : window->findChildren<QWidget*>()) {
    const int shortfall = CaptionShortfall(control);
    if (shortfall == 0) continue;
    if (qobject_cast<QLabel*>(control)) {
      FitLabel(control, shortfall);
    } else {
      FitButton(control, shortfall);
    }
  }
}

}  // namespace brasslark

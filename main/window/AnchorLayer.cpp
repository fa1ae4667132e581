#include "main/window/AnchorLayer.h"

#include <QWidget>
#include <algorithm>

namespace brasslark {

void AnchorLayer::Add(QWidget* control, Anchors anchors) {
  entries_.push_back({control, anchors, control->geometry(), control->parentWidget()->size()});
}

namespace {

// One axis: where a control starts and how long it is, given its designed
// start and length, the designed and current length of its parent, and which
// of the two parent edges it is anchored to.
std::pair<int, int> Place(int start, int length, int designedParent, int parent, bool toNear,
                          bool toFar) {
  const int farGap = designedParent - (start + length);
  if (!toFar) return {start, length};
  if (toNear) return {start, std::max(0, parent - farGap - start)};
  return {parent - farGap - length, length};
}

}  // namespace

void AnchorLayer::Apply() const {
  // Parents were registered before their children, so each parent already
  // has its new size when its children are placed.
  for (const Entry& entry : entries_) {
    // A parent smaller than designed counts as designed: anchors only ever
    // grow a control, never shrink it or push it out of its parent.
    const QSize parent = entry.control->parentWidget()->size().expandedTo(entry.parentSize);
    const auto [x, width] =
        Place(entry.designed.x(), entry.designed.width(), entry.parentSize.width(), parent.width(),
              entry.anchors.Has(Anchor::Left), entry.anchors.Has(Anchor::Right));
    const auto [y, height] =
        Place(entry.designed.y(), entry.designed.height(), entry.parentSize.height(),
              parent.height(), entry.anchors.Has(Anchor::Top), entry.anchors.Has(Anchor::Bottom));
    entry.control->setGeometry(x, y, width, height);
  }
}

}  // namespace brasslark

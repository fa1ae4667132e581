#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace brasslark {

// The window edges a control keeps its distance to when its parent is resized.
// Left and top alone mean the control neither moves nor grows.
enum class Anchor : unsigned { Left = 1, Top = 2, Right = 4, Bottom = 8 };

class Anchors {
 public:
  constexpr Anchors(Anchor anchor) : bits_(static_cast<unsigned>(anchor)) {}
  constexpr Anchors operator|(Anchor anchor) const { return Anchors(bits_ | static_cast<unsigned>(anchor)); }
  constexpr bool Has(Anchor anchor) const { return (bits_ & static_cast<unsigned>(anchor)) != 0; }

 private:
  constexpr explicit Anchors(unsigned bits) : bits_(bits) {}
  unsigned bits_;
};

constexpr Anchors operator|(Anchor first, Anchor second) { return Anchors(first) | second; }

// Keeps absolutely placed controls at their distances to the anchored edges
// of their parents. Controls are registered parent first, each at its
// designed place inside a parent of its designed size; Apply then places
// them all anew after the top-level window changed its size. A parent
// smaller than its designed size places its controls as designed.
class AnchorLayer {
 public:
  void Add(QWidget* control, Anchors anchors);
  void Apply() const;

 private:
  struct Entry {
    QWidget* control;
    Anchors anchors;
    QRect designed;     // geometry when registered
    QSize parentSize;   // the parent's size when registered
  };
  std::vector<Entry> entries_;
};

}  // namespace brasslark

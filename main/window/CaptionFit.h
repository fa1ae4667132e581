#pragma once

class QWidget;

namespace brasslark {

// Gives every caption in the window the room its font needs, where the
// designed places are too narrow for it: the designed places fit Tahoma as
// Windows draws it at 8 points, and another Tahoma (wine's own) or another
// system's text widths need a few pixels more. A label grows towards its
// left, never under the control beside it; a radio button, check box or
// button grows towards its right, and the control beside it on its row moves
// right, narrower as far as its own contents allow, or the button moves a
// few pixels left into its panel's margin. Nothing
// moves where the captions fit, and a caption stays cut rather than lie over
// another control. Called once, on the designed places, before the anchors
// take them.
void FitCaptions(QWidget* window);

}  // namespace brasslark

// Where the keyboard is, seen on every window alike: the control that has
// the focus wears a ring around it, whatever kind of control it is (a
// multi-line box, a button, an option button on a coloured face, a grid)
// and however the focus came to it (Tab, a window opening on its first
// control, a message box on its default button).
//
// The desktop style marks the focus on a few kinds of control only (a line
// box, a combo box) with a line one pixel wide, and on buttons only once
// Tab has been pressed in that window; a multi-line box or a list shows
// nothing. The ring is drawn just outside the control, over the window, so
// no control changes size or place and every control keeps its colours.
#pragma once

#include <QColor>

class QPalette;

namespace orvalis::ui {

// The ring's colour on a window of this palette: the highlight colour,
// deepened (lightened, on a dark window) until it stands out clearly from
// the window's background.
QColor focusRingColour(const QPalette& palette);

// Follows the focus in every window of the program with the ring. Needs a
// QApplication; installing twice changes nothing.
void showFocusRing();

}  // namespace orvalis::ui

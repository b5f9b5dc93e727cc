// Tab in a frame of inner windows (the control panel's). The toolkit keeps
// Tab going round inside each inner window, so that a control alone in its
// window (the control panel's curve data grid) keeps Tab for good and the
// keyboard never reaches the frame's other windows. Here Tab at an inner
// window's last stop goes on to the first stop of the next inner window that
// shows, and Shift+Tab at its first stop back to the last stop of the one
// before.
#pragma once

class QKeyEvent;
class QWidget;

namespace orvalis::ui {

// Takes Tab or Shift+Tab pressed at `focus`, the control with the keyboard,
// on to the next or the last inner window where it stands at the end of its
// own; false, leaving the key alone, for any other key or place.
bool tabOnToTheNextInnerWindow(QWidget* focus, const QKeyEvent* key);

}  // namespace orvalis::ui

// A window that goes while it has the keyboard hands it to the window it
// came from: its owner, else the window that had the keyboard before it.
// A window manager does so itself; on a display without one the keyboard
// would stay with no window at all when a dialog closes, Tab would do
// nothing and no focus would show, and a person without a mouse is stuck.
#pragma once

namespace orvalis::ui {

// Watches every window the program shows, on an X display. Needs a
// QApplication.
void giveTheKeyboardBackWhenWindowsGo();

}  // namespace orvalis::ui

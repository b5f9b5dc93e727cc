// A window that goes while it has the keyboard hands it to the window in
// front of the others left: the window opened in its place as it closed,
// else the one it was put in front of, else the one that had the keyboard
// before it. A window manager does so itself; on a display without one the
// keyboard would stay with no window at all when a dialog closes, Tab would
// do nothing and no focus would show, and a person without a mouse is stuck.
#pragma once

class QWidget;

namespace orvalis::ui {

// Watches every window the program shows, on an X display. Needs a
// QApplication.
void giveTheKeyboardBackWhenWindowsGo();

// The window the person sees in front: on an X display the one the program
// last showed, raised or gave the keyboard (not one it sent behind), even
// before the display has made it the active one; elsewhere the active one.
// A box is put to the person in front of it, and gives it the keyboard back.
QWidget* windowInFront();

}  // namespace orvalis::ui

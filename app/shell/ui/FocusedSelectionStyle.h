// A list, grid or tree shows its chosen rows in the highlight colour only
// while it has the keyboard; without it, in the grey of a button face, as
// the desktops the program came from show them. A person working from the
// keyboard sees at a glance which list the arrow keys move in.
#pragma once

class QStyle;

namespace orvalis::ui {

// The application's style, wrapped so that selections follow the focus.
// Installed once; needs a QApplication.
void showSelectionsByFocus();

}  // namespace orvalis::ui

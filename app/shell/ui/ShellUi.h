// Connects the plain helpers to the windowing system: message boxes become
// Qt boxes, the busy pointer the application's override cursor, clipboard
// copies the system clipboard. Called once at start-up; loading any window
// through the registry calls it too. Needs a QApplication. A test's own
// responder, pointer sink or clipboard recorder, installed before, stays in
// charge.
#pragma once

namespace orvalis::ui {

void installShellUi();

}  // namespace orvalis::ui

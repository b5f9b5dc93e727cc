// The main program's start: the program folder laid out, the splash window
// loaded (its load runs the start-up), the report header settings read. The
// window event loop then runs the program until the exit ends it.
#pragma once

namespace orvalis::ui {

// Registers the shell's windows (main menu, about box, splash) by name.
void registerShellWindows();

// Everything before the event loop. False when the program cannot start
// (the folder cannot be written, or the start-up failed after its box).
bool startProgram();

}  // namespace orvalis::ui

// Every group's windows made known to the window registry by name, so the
// main menu and the other windows can open them.
#pragma once

namespace orvalis {

void registerProgramWindows();

// What the exit empties besides the shell's own state.
void registerExitResets();

}  // namespace orvalis

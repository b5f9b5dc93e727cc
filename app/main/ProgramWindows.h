// Every group's windows made known to the window registry by name, so the
// main menu and the other windows can open them.
#pragma once

#include <vector>

#include "shell/helpers/HookList.h"

namespace orvalis {

void registerProgramWindows();

// Every hook of every group, as its struct lists it, and the program-wide
// single hooks: what a command of the assembled program can reach. Those the
// assembly installs are set once `registerProgramWindows` has run; a
// window's own are set while that window is open.
std::vector<HookEntry> programHooks();

// What the exit empties besides the shell's own state.
void registerExitResets();

// What the program does before its start, once Qt has set the C library's
// locale from the environment: that library's numbers kept in C, every
// window made known, the exit's resets. The program and the roads that start
// it in a test both begin here.
void prepareTheProgram();

}  // namespace orvalis

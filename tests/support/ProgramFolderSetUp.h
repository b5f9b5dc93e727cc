// The program folder a window test's pictures are taken in, set up as the
// assembled program sets it up at its start: the folder laid out with the
// program's pictures (the curve numbers among them), the start-up's tables
// pointing at them, and the settings file's defaults written and read (the
// curve colours among them). Without it a window draws its curves in the
// settings' fallback black and without numbers, which no person ever sees.
#pragma once

#include <string>

#include "shell/ProgramFolder.h"
#include "shell/SettingsDefaults.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"

namespace orvalis::testing {

// `settingsFile` is the test's own settings file (the program's lies in
// the program folder's NOAHModule). False, with `error`, when the folder
// cannot be laid out or the defaults cannot be written.
inline bool setUpProgramFolderAsAtStart(const std::string& settingsFile, std::string& error) {
  if (!layOutProgramFolder(programFolder(), error)) return false;
  shellState().settingsFilePath = settingsFile;
  ProjectLOAD();
  if (!InitIniDefaults()) {
    error = "the settings' defaults could not be written to " + settingsFile;
    return false;
  }
  return true;
}

}  // namespace orvalis::testing

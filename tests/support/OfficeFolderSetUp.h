// The set-up the database suites share: the shell's settings file, template
// and current database pointed into a fresh program folder, and the office
// database laid out there from the staged template. Header-only, so that
// only the suites that use it link the database.
#pragma once

#include <filesystem>
#include <string>

#include "db/OfficeDatabaseFile.h"
#include "shell/ProgramFolder.h"
#include "shell/ShellState.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

// False, with the reason in `error`, when the database could not be laid out.
inline bool layOutOfficeFolder(const TempProgramFolder& folder, std::string& error) {
  ShellState& shell = shellState();
  shell.settingsFilePath = settingsFilePathFor(folder.path());
  shell.templateDatabasePath = (folder / "Templates" / "OrvalisTemp0.mdb").string();
  shell.currentDatabasePath = (folder / "Orvalis0.mdb").string();
  std::filesystem::create_directories(folder / "NOAHModule");
  return db::layOutOfficeDatabase(folder.path(), error);
}

}  // namespace orvalis::testing

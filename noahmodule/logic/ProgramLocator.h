// Where the main program and the office database are: "Program Path" and
// "DB Files"/"Default" of the shared settings file, the operator's choices,
// and the search for the main program through the folders under the search
// root (the home folder, or $ORVALIS_SEARCH_ROOT when set).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "logic/ModuleModel.h"
#include "shell/ProgramFolder.h"  // kMainProgramFile

namespace orvalis::noahmodule {

std::filesystem::path programSearchRoot();

// Program Path and the database path at start-up; panel 2 shows the database.
void SetOrvalis_DBFile(ModuleModel& model);

// The main program's folder: the stored one when it holds the program, else
// (after the operator agrees) the first folder the search finds, which is
// written under "Program Path". Empty or the stored value when the operator
// declines or nothing is found.
std::string FindOrvalisPath(ModuleModel& model);

// One step of the search: walks `folder`'s subfolders in name order, the
// last first, then the folder itself. True when the program is in `folder`
// itself; a find below ends the walk of `folder` (it reports no find).
bool DirDriverHandler(ModuleModel& model, const std::filesystem::path& folder, std::vector<std::string>& found);

// "Set Orvalis exe": Program Path becomes the chosen file's folder.
void selectOrvalisfile(ModuleModel& model);
// "Set Orvalis Database": the chosen file becomes the database path (for
// this document only).
void selectOrvalisDBfile(ModuleModel& model);

}  // namespace orvalis::noahmodule

/*
 * Settles where the main program and the office database are, from the settings file, a file
 * dialog or a search of the folders, and keeps the answers in the ModuleModel. At start-up
 * SetOrvalis_DBFile takes the stored folder or calls FindOrvalisPath, which asks the operator
 * before DirDriverHandler walks the tree. The program folder is settled before the database path,
 * because the latter can fall back to a file in that folder. The functions that ask the operator
 * or write settings turn an exception into a message box.
 */
#include "logic/ProgramLocator.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "mapping/MappingErrors.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/NoahHandOverSettings.h"

namespace fs = std::filesystem;

namespace orvalis::noahmodule {

namespace {

bool holdsProgram(const fs::path& folder) {
  std::error_code ec;
  // Without the empty check, an empty folder would give a relative path and test the current
  // directory. A path that cannot be examined counts as not holding the program, since the error
  // code keeps the call from throwing.
  return !folder.empty() && fs::is_regular_file(folder / kMainProgramFile, ec);
}

// The subfolders of a folder in name order; links and folders that cannot be
// read are left out.
std::vector<fs::path> subfolders(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) return out;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    // An entry that cannot be examined is passed over, while an error in `ec` ends the listing
    // with what was gathered so far. Links are left out so that one pointing to a parent folder
    // cannot send the search round in a circle.
    std::error_code e;
    if (it->is_symlink(e) || !it->is_directory(e)) continue;
    out.push_back(it->path());
  }
  // Directory entries come in no specified order; sorting makes the search repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

void showDatabase(ModuleModel& model) {
  model.panel2 = "Database: " + model.databasePath;
  model.changed();
}

}  // namespace

fs::path programSearchRoot() {
  // A variable that is set but empty counts as not set.
  if (const char* root = std::getenv("ORVALIS_SEARCH_ROOT"); root && *root) return root;
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  return "/";
}

void SetOrvalis_DBFile(ModuleModel& model) {
  try {
    const std::string stored = readProgramPath(model.settingsFilePath);
    if (stored.empty()) {
      model.programPath = FindOrvalisPath(model);
      // An empty result, as when the operator declines, is written too, so the next start asks
      // again.
      writeProgramPath(model.settingsFilePath, model.programPath);
    } else {
      model.programPath = stored;
    }
    const std::string database = readOfficeDatabasePath(model.settingsFilePath);
    if (!database.empty())
      model.databasePath = database;
    else if (!model.programPath.empty())
      model.databasePath = (fs::path(model.programPath) / "Orvalis0.mdb").string();
    else
      model.databasePath.clear();  // nothing to name: no database rather than one at the root
    showDatabase(model);
  } catch (...) {
    const Failure f = currentFailure();
    messageBox("SetOrvalis_DBFile_ERROR: " + std::to_string(f.number) + ". " + f.description);
  }
}

bool DirDriverHandler(ModuleModel& model, const fs::path& folder, std::vector<std::string>& found) {
  model.processEvents();
  HourglassScope busy;
  const std::vector<fs::path> subs = subfolders(folder);
  // If b/x holds the program, x returns true, b stops and returns false, and b's parent still goes
  // on to a, so `found` can gain several folders. Counting k from size() to 1 keeps the unsigned
  // index from wrapping.
  for (std::size_t k = subs.size(); k > 0; --k) {
    if (DirDriverHandler(model, subs[k - 1], found)) return false;
  }
  if (holdsProgram(folder)) {
    found.push_back(folder.string());
    return true;
  }
  return false;
}

std::string FindOrvalisPath(ModuleModel& model) {
  std::string value;
  try {
    value = readProgramPath(model.settingsFilePath);
    if (!value.empty()) {
      if (holdsProgram(value)) return value;
      const BoxAnswer answer = messageBox(std::string("Cannot find ") + kMainProgramFile +
                                              ". Do you want to search for it?",
                                          BoxButtons::YesNoCancel);
      // No and Cancel both keep the stored folder, although the program is not in it.
      if (answer != BoxAnswer::Yes) return value;
    } else {
      const BoxAnswer answer =
          messageBox(std::string(kMainProgramFile) + " is not found. Do you want to search for it?",
                     BoxButtons::YesNoCancel);
      if (answer != BoxAnswer::Yes) return std::string();
    }
    std::vector<std::string> found;
    DirDriverHandler(model, programSearchRoot(), found);
    if (found.empty()) {
      messageBox("File not Found: ");
      return std::string();
    }
    const std::string result = found.front();
    writeProgramPath(model.settingsFilePath, result);
    messageBox("File Found: " + result);
    return result;
  } catch (...) {
    const Failure f = currentFailure();
    messageBox("FindOrvalisPath_ERROR: " + std::to_string(f.number) + ": " + f.description);
    return value;
  }
}

void selectOrvalisfile(ModuleModel& model) {
  try {
    const auto chosen = model.chooseFile(FileChoice{std::string("Select ") + kMainProgramFile + " File",
                                                    std::string("All Files (*)|*|Orvalis Program (") +
                                                        kMainProgramFile + ")|" + kMainProgramFile + "|",
                                                    2});
    if (!chosen) return;
    // The model changes before the write, so it keeps the new folder even when the write throws.
    model.programPath = fs::path(*chosen).parent_path().string();
    writeProgramPath(model.settingsFilePath, model.programPath);
  } catch (...) {
    const Failure f = currentFailure();
    messageBox("selectOrvalisfile_Error: " + f.description + ". " + std::to_string(f.number));
  }
}

void selectOrvalisDBfile(ModuleModel& model) {
  try {
    const auto chosen = model.chooseFile(
        FileChoice{"Select Orvalis Database File", "All Files (*)|*|Database Files (*.mdb)|*.mdb|", 2});
    if (!chosen) return;
    model.databasePath = *chosen;
    showDatabase(model);
  } catch (...) {
    const Failure f = currentFailure();
    messageBox(f.description + ". " + std::to_string(f.number));
  }
}

}  // namespace orvalis::noahmodule

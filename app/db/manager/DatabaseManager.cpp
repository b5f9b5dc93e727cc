/*
 * Carries out the operations behind the database manager, with no window code of its own. A window
 * picks an option and passes a folder and a file name to run, which goes by the pressed button to
 * open, import or create. The current database path lives in the shared shell state; opening and
 * undo replace it there, and run and unload write it to the settings file. load has to come before
 * run and undo, because the path it remembers is what an opened file is compared with and what
 * undo puts back. The imports only record their source and ask a hook to show the window that goes
 * on with it.
 */
#include "db/manager/DatabaseManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "db/DatabaseState.h"
#include "db/OfficeDatabaseFile.h"
#include "db/UpgradeSteps.h"
#include "jet/Connection.h"
#include "jet/DbError.h"
#include "shell/SettingsKept.h"
#include "shell/IniSettings.h"
#include "shell/MessageBox.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/NotInstalled.h"
#include "shell/helpers/PathHelpers.h"
#include "textcase/NameCase.h"

namespace fs = std::filesystem;

namespace orvalis::db {

namespace {

// The folder is taken by value, so the separator is added to a copy and the caller's text stays as
// it was.
std::string inFolder(std::string folder, const std::string& name) {
  addBackslash(folder);
  return folder + name;
}

// The box every manager notice uses: OK and the application title.
void notify(const std::string& text) { messageBox(text, BoxButtons::OK); }

}  // namespace

DatabaseManager::DatabaseManager(ManagerWindowHooks hooks) : hooks_(std::move(hooks)) {}

void DatabaseManager::load() {
  pathAtOpen_ = shellState().currentDatabasePath;
  chooseOption(ManagerOption::Open);
}

std::string DatabaseManager::statusText() const { return "Current Database: " + shellState().currentDatabasePath; }

void DatabaseManager::chooseOption(ManagerOption option) { pressOptionButton(option, true); }

void DatabaseManager::pressOptionButton(ManagerOption option, bool pressed) {
  highlighted_ = option;
  // Pressing clears the whole group first, so at most one button is down. Releasing clears only
  // its own entry and can leave none down; the highlight moves to the option in both cases.
  if (pressed) pressed_.fill(false);
  pressed_[index(option)] = pressed;
}

std::int32_t DatabaseManager::optionColour(ManagerOption option) const {
  return option == highlighted_ ? kOptionColourSelected : kOptionColourNormal;
}

std::string DatabaseManager::filePattern() const {
  // Both tests count: a released import button leaves its option highlighted, and the list then
  // goes back to "*.mdb", in step with operationToRun falling back to Open.
  return highlighted_ == ManagerOption::ImportOrvados && isPressed(ManagerOption::ImportOrvados) ? "*.dbf" : "*.mdb";
}

ManagerOption DatabaseManager::operationToRun() const {
  for (int i = kManagerOptionCount - 1; i >= 0; --i)
    if (pressed_[i]) return static_cast<ManagerOption>(i);
  return ManagerOption::Open;
}

RunOutcome DatabaseManager::run(const std::string& folder, const std::string& selectedFile) {
  HourglassScope busy;
  RunOutcome outcome;
  outcome.operation = operationToRun();
  switch (outcome.operation) {
    // The result replaces the whole outcome, operation included. That holds for Open because a
    // fresh RunOutcome starts as Open; createDatabase has to set its own operation for the same
    // reason.
    case ManagerOption::Open: outcome = openDatabase(folder, selectedFile); break;
    case ManagerOption::ImportOrvados: importOrvados(folder); break;
    case ManagerOption::ImportOrvalis: importOrvalis(folder, selectedFile); break;
    case ManagerOption::Create: outcome = createDatabase(folder); break;
  }
  writeCurrentPath();
  return outcome;
}

bool DatabaseManager::isOfficeDatabaseFile(const std::string& path, std::string& why) {
  std::error_code ec;
  // With an error code passed in, a path that cannot be examined gives false instead of an
  // exception. A folder or an empty path ends here too.
  if (!fs::is_regular_file(path, ec)) {
    // The reasons are written to stand in the middle of a notice: callers put a colon before them
    // and a further sentence after.
    why = "the file does not exist.";
    return false;
  }
  try {
    // Read-only, so that looking at a file that turns out to be something
    // else leaves it exactly as it was.
    if (holdsOfficeTables(path)) return true;
    why = "it has no Client and Test tables.";
  } catch (const jet::DbError& e) {
    why = e.description();
  }
  return false;
}

RunOutcome DatabaseManager::openDatabase(const std::string& folder, const std::string& file) {
  RunOutcome outcome;
  ShellState& shell = shellState();
  // Opening nothing, or the file in use again, changes nothing; but where
  // the file in use is no office database the program has none, and the
  // operator is told why and what to do rather than left with no answer.
  std::string why;
  if (file.empty()) {
    if (!shell.currentDatabasePath.empty() && !isOfficeDatabaseFile(shell.currentDatabasePath, why))
      refusedCurrentFile(shell.currentDatabasePath, why);
    return outcome;
  }
  const std::string path = inFolder(folder, file);
  // Compared with the path remembered by load, not with the current one. Load with a.mdb, open
  // b.mdb, then pick a.mdb again: this branch makes a.mdb current without UpdateDatabase or the
  // change notice, and databaseChanged stays false.
  if (path == pathAtOpen_) {
    shell.currentDatabasePath = path;
    if (!isOfficeDatabaseFile(path, why)) refusedCurrentFile(path, why);
    return outcome;
  }
  // A file that is no office database would leave the program without one;
  // the operator is told and the current database stays.
  if (!isOfficeDatabaseFile(path, why)) {
    messageBox("The file '" + path + "' is not an Orvalis office database: " + why +
                   " The current database is still '" + shell.currentDatabasePath + "'.",
               BoxButtons::OK | BoxIcon::Exclamation, "Database Change");
    return outcome;
  }
  // UpdateDatabase is given no path, so the new one goes into the shared state before the call.
  shell.currentDatabasePath = path;
  UpdateDatabase();
  messageBox("The current database has been changed to '" + path + "'.", BoxButtons::OK | BoxIcon::Exclamation,
             "Database Change");
  outcome.databaseChanged = true;
  return outcome;
}

void DatabaseManager::refusedCurrentFile(const std::string& path, const std::string& why) {
  messageBox("The current database file '" + path + "' is not an Orvalis office database: " + why +
                 " Select an office database in the 'Database Files' list and press RUN, or make a new one with 'Create Orvalis Database'.",
             BoxButtons::OK | BoxIcon::Exclamation, "Database Change");
}

void DatabaseManager::importOrvados(const std::string& folder) {
  std::string source = folder;
  addBackslash(source);
  // The source is the folder itself, with its separator; the selected file plays no part. It is
  // stored before the hook runs because the hook receives only the window's name.
  databaseState().importSourcePath = source;
  if (hooks_.showImportWindow)
    hooks_.showImportWindow(kOrvadosImportWindow);
  else
    showNotInstalled("The Orvados database import");
}

void DatabaseManager::importOrvalis(const std::string& folder, const std::string& file) {
  if (file.empty()) {
    notify("You must select a Orvalis database to import, from the 'Database Files' list.");
    return;
  }
  const std::string source = inFolder(folder, file);
  // Checked before the source is stored, so a refused import leaves the earlier importSourcePath
  // in place.
  if (isSameFile(source, shellState().currentDatabasePath)) {
    notify("Database cannot import to itself. Please select a different database to import.");
    return;
  }
  databaseState().importSourcePath = source;
  if (hooks_.showImportWindow)
    hooks_.showImportWindow(kOrvalisImportWindow);
  else
    showNotInstalled("The Orvalis database import");
}

RunOutcome DatabaseManager::createDatabase(const std::string& folder) {
  RunOutcome outcome;
  outcome.operation = ManagerOption::Create;
  std::optional<std::string> answer;
  if (hooks_.askNewDatabaseName)
    answer = hooks_.askNewDatabaseName("Enter a name for the New Database file", "DatabaseName", kDefaultDatabaseName);
  // A missing hook, a cancelled question and an empty name all leave here, with databaseCreated
  // still false.
  if (!answer || answer->empty()) return outcome;
  std::string name = *answer;
  // "Office" becomes "Office.mdb", while "OLD.MDB" is kept as typed. The length test comes first
  // because for "abc" the subtraction 3 - 4 would wrap round and substr would throw.
  if (name.size() < 4 || names::lowerName(name.substr(name.size() - 4)) != ".mdb") name += ".mdb";
  const std::string path = inFolder(folder, name);
  if (names::sameName(path, shellState().currentDatabasePath)) {
    notify("Database cannot copy to itself. Please select a different database name to create.");
    return outcome;
  }
  outcome.databaseCreated = CreateDB(path);
  // createdPath is filled only on success. The path of the current database is not set here; the
  // new file is opened as a separate step.
  if (outcome.databaseCreated) outcome.createdPath = path;
  return outcome;
}

bool DatabaseManager::undo() {
  if (messageBox("Do you want to undo change of database file", BoxButtons::YesNo, "Warning!") != BoxAnswer::Yes)
    return false;
  // Goes back to the path at load however many files were opened since, not one step at a time.
  shellState().currentDatabasePath = pathAtOpen_;
  return true;
}

bool DatabaseManager::backupOnExit() const { return shellState().backupOnExit; }

bool DatabaseManager::toggleBackupOnExit() {
  ShellState& shell = shellState();
  const bool next = !shell.backupOnExit;
  SettingsKept kept(next ? "The choice to back the database up on exit" : "The choice not to back the database up on exit");
  WriteIniValue(shell.settingsFilePath, sections::kDbFiles, "SaveBackUpOnExit", next);
  // Changed only after the write, so if the write throws, the flag in memory keeps its old value.
  shell.backupOnExit = next;
  return next;
}

bool DatabaseManager::backUp() { return SaveToBackUpDatabase(); }

void DatabaseManager::unload() { writeCurrentPath(); }

void DatabaseManager::writeCurrentPath() const {
  const ShellState& shell = shellState();
  // The next start opens the office the file names.
  SettingsKept kept("The choice of '" + shell.currentDatabasePath + "' as the current office database");
  WriteIniValue(shell.settingsFilePath, sections::kDbFiles, "Default", shell.currentDatabasePath);
}

std::vector<std::string> listFilesMatching(const std::string& folder, const std::string& pattern) {
  // Patterns are "*.ext": the extension is compared without regard to case,
  // as the operator's files may carry it either way.
  const std::string extension = names::lowerName(pattern.size() > 1 ? pattern.substr(1) : pattern);
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be read sets ec and the loop never starts. An error while stepping ends
  // the loop and keeps the names found so far.
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // A separate error code, so that one entry that cannot be examined is passed over without
    // ending the loop through ec.
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const std::string name = it->path().filename().string();
    // The name must be longer than the extension: a file called just ".mdb" is not listed.
    if (name.size() > extension.size() && names::lowerName(name.substr(name.size() - extension.size())) == extension)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = names::lowerName(a), lb = names::lowerName(b);
    // Names equal in lower case fall back to the exact text, so "A.mdb" comes before "a.mdb"
    // whatever order the folder gave them in.
    return la != lb ? la < lb : a < b;
  });
  return names;
}

}  // namespace orvalis::db

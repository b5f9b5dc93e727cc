// The database manager: the operator chooses the office database in use,
// creates a new empty one from the template, starts the two imports and backs
// the database up. This is the manager's whole behaviour; its window only
// shows the options, the folder tree and the file list and hands over what
// the operator picked.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvalis::db {

// The four operations of the options panel, numbered as the program numbers them.
enum class ManagerOption : int {
  Open = 0,          // change the current database
  ImportOrvados = 1, // import the older program's dBASE III database folder
  ImportOrvalis = 2, // merge another office database into the current one
  Create = 3,        // make a new, empty database from the template
};
inline constexpr int kManagerOptionCount = 4;

// Option label and border colours, as red + 256 * green + 65536 * blue.
inline constexpr std::int32_t kOptionColourNormal = 0x404040;
inline constexpr std::int32_t kOptionColourSelected = 0xD5792F;

// Names of the two import windows the manager starts.
inline constexpr const char* kOrvadosImportWindow = "ImportDBFrm";
inline constexpr const char* kOrvalisImportWindow = "ImpDBFrm2";

// What the window lets the manager reach: the import windows, and the
// question for a new database's name.
struct ManagerWindowHooks {
  // Loads and shows the named import window without waiting for it.
  std::function<void(const std::string& windowName)> showImportWindow;
  // Asks for the new database's file name; nullopt or "" when cancelled.
  std::function<std::optional<std::string>(const std::string& prompt, const std::string& title,
                                           const std::string& defaultName)>
      askNewDatabaseName;
};

// What a Run did, for the window to refresh what it shows.
struct RunOutcome {
  ManagerOption operation = ManagerOption::Open;
  bool databaseChanged = false;  // the current database is now another file
  bool databaseCreated = false;  // a new file was made in the chosen folder
  std::string createdPath;
};

class DatabaseManager {
 public:
  explicit DatabaseManager(ManagerWindowHooks hooks = {});

  // Load: remembers the current database as the path at open and selects
  // option 0 with its button pressed.
  void load();

  // The current database path as the status bar shows it.
  std::string statusText() const;

  // Selecting an option from its label or Tools menu item presses its
  // button; pressing the button itself gives it the operator's state. The
  // buttons form one group: pressing one raises the others.
  void chooseOption(ManagerOption option);
  void pressOptionButton(ManagerOption option, bool pressed);
  ManagerOption highlightedOption() const { return highlighted_; }
  bool isPressed(ManagerOption option) const { return pressed_[index(option)]; }
  std::int32_t optionColour(ManagerOption option) const;
  // "*.dbf" while the older-program import is chosen and pressed, else "*.mdb".
  std::string filePattern() const;
  // The operation Run carries out: the highest-numbered pressed option, else Open.
  ManagerOption operationToRun() const;

  // Run, with the folder shown in the folder tree and the file selected in
  // the file list ("" for none). Ends by writing the current database path
  // to the settings file, whatever happened.
  RunOutcome run(const std::string& folder, const std::string& selectedFile);

  // Undo: after a Yes, the current database is the path at open again. The
  // upgrade does not run and nothing is written until Run or closing.
  bool undo();

  // Backup on exit: inverts the flag and writes it at once; the new state.
  bool toggleBackupOnExit();
  bool backupOnExit() const;

  // The backup copy of the current database.
  bool backUp();

  // Closing: the current database path goes to the settings file.
  void unload();

  // Whether the file is an office database that can be opened (it has the
  // Client and Test tables); `why` says what is wrong with it otherwise.
  static bool isOfficeDatabaseFile(const std::string& path, std::string& why);

 private:
  static int index(ManagerOption o) { return static_cast<int>(o); }
  // Says why the file in use cannot serve, and what to do.
  static void refusedCurrentFile(const std::string& path, const std::string& why);
  RunOutcome openDatabase(const std::string& folder, const std::string& file);
  void importOrvados(const std::string& folder);
  void importOrvalis(const std::string& folder, const std::string& file);
  RunOutcome createDatabase(const std::string& folder);
  void writeCurrentPath() const;

  ManagerWindowHooks hooks_;
  std::string pathAtOpen_;
  ManagerOption highlighted_ = ManagerOption::Open;
  std::array<bool, kManagerOptionCount> pressed_{};
};

// The files of `folder` that match the manager's pattern ("*.mdb" or
// "*.dbf"), without regard to letter case, sorted by name. An unreadable or
// missing folder lists nothing.
std::vector<std::string> listFilesMatching(const std::string& folder, const std::string& pattern);

}  // namespace orvalis::db

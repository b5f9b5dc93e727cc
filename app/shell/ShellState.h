// Program-wide state of the application shell: the values set at start-up and
// read by every other group (settings path, ports, database paths, formats).
// One name per item; each group that owns program-wide state keeps its own
// struct like this one.
#pragma once

#include <string>

namespace orvalis {

struct ShellState {
  // Set first at start-up, before anything reads a setting.
  std::string settingsFilePath;
  std::string productName = "Orvalis";
  std::string versionText;

  // Instrument ports, 0-based (0 = COM1).
  int analyzerPortIndex = 0;
  int audiometerPortIndex = 0;

  // Office database.
  std::string currentDatabasePath;
  std::string templateDatabasePath;
  bool backupOnExit = false;

  std::string helpFilePath;

  // General date format of lists and reports, and the pattern dates are shown with.
  std::string generalDateFormat;
  std::string dateDisplayPattern;

  // Open-window flags: true while that window is loaded.
  bool testMenuLoaded = false;
  bool audiogramWindowLoaded = false;
  bool fittingWindowLoaded = false;
  bool aidWindowLoaded = false;
};

// The one instance for the process.
ShellState& shellState();

}  // namespace orvalis

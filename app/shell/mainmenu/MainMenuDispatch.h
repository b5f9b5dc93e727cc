// The main menu's command dispatcher, without the window: the lower-case key
// of each command, the database check every command passes first, and which
// commands close the main menu behind the window they open. The window hands
// in what opens each target (MainMenuTargets).
#pragma once

#include <string>

namespace orvalis {

namespace mainmenu_keys {
inline constexpr const char* kTest = "test";
inline constexpr const char* kOffice = "office";
inline constexpr const char* kCommunications = "communications";
inline constexpr const char* kDatabase = "database";
inline constexpr const char* kWebSite = "website";
inline constexpr const char* kAbout = "about";
inline constexpr const char* kExit = "exit";
inline constexpr const char* kPrint = "print";
inline constexpr const char* kNoahModule = "noahmodule";
}  // namespace mainmenu_keys

// The maker's web page, opened by the web-page key and the about box.
inline constexpr const char* kMakerWebAddress = "https://www.zentrick.example/";

// Everything the dispatcher opens. Each opener returns true when its window
// opened (false when it is not available and said so), so the main menu
// closes only behind a window that is really there.
class MainMenuTargets {
 public:
  virtual ~MainMenuTargets() = default;
  virtual bool openTestMenu() = 0;
  virtual bool openOfficeMenu() = 0;
  virtual bool openCommunicationSetup() = 0;  // modal
  virtual bool openDatabaseManager() = 0;
  virtual bool openWebSite() = 0;
  virtual bool openAboutBox() = 0;
  virtual void exitProgram() = 0;
  virtual bool openPrinterHeader() = 0;
  virtual bool openNoahTools() = 0;
  // The main menu's start timer stops once a command runs.
  virtual void stopStartTimer() = 0;
  // Pending window events run before the command does its work.
  virtual void letEventsRun() = 0;
  // Hides and unloads the main menu behind the window just opened.
  virtual void closeMainMenu() = 0;
};

// True when the command closes the main menu behind its window.
bool commandClosesMainMenu(const std::string& key);

// The database check a command passes first. When the current database path
// names no file: with the default database present, one box and the default
// database becomes current for this run (the settings file is not changed);
// without it, the warning box and `key` becomes "database". The exit and the
// about box go on without the check: neither needs a database.
void checkDatabaseBeforeCommand(std::string& key);

// Runs the command of `key` (compared in lower case); may replace `key` with
// "database". An unknown key does nothing. A failure while opening a window
// shows "There might be a database error. ..." and leaves the main menu open.
void runMainMenuCommand(std::string& key, MainMenuTargets& targets);

}  // namespace orvalis

// The main menu's dispatcher.
#include "shell/mainmenu/MainMenuDispatch.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>

#include "db/OfficeDatabaseFile.h"
#include "jet/DbError.h"
#include "shell/MessageBox.h"
#include "shell/ProgramFolder.h"
#include "shell/ShellState.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "textcase/NameCase.h"

namespace orvalis {

namespace {

std::string lowerCase(std::string text) {
  text = names::lowerName(text);
  return text;
}

// The error_code overload reports a file system failure as false instead of throwing. An empty
// path and a folder also count as no file.
bool fileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

bool commandClosesMainMenu(const std::string& key) {
  const std::string k = lowerCase(key);
  return k == mainmenu_keys::kTest || k == mainmenu_keys::kOffice || k == mainmenu_keys::kDatabase;
}

// `key` is both input and output: replacing it with "database" is how this check redirects the
// command, as runMainMenuCommand reads it again afterwards.
void checkDatabaseBeforeCommand(std::string& key) {
  const std::string k = lowerCase(key);
  // The database manager goes on unchecked as well, since it is where a failed check sends the
  // operator to choose another file.
  if (k == mainmenu_keys::kDatabase || k == mainmenu_keys::kExit || k == mainmenu_keys::kAbout) return;
  try {
    ShellState& state = shellState();
    const std::string path = state.currentDatabasePath;
    if (fileExists(path)) {
      // A file that is there but is no office database (or cannot be read
      // as one) opens no window: the operator is told why and chooses
      // another in the database manager.
      // The same goes for a file that cannot be opened now (a full disk, a
      // lock): one box says why, rather than every list of the window.
      try {
        // A jet::DbError from either call reaches the handler below; when both succeed, the return
        // leaves `key` as it came.
        db::recogniseOfficeDatabase(path);
        db::currentDatabase();
        return;
      } catch (const jet::DbError& e) {
        // These three kinds say the path or file itself is wrong, so the box asks for another
        // file; any other kind gets the general text with its error number.
        const bool notOffice = e.kind() == jet::ErrorKind::NotADatabase || e.kind() == jet::ErrorKind::FileNotFound ||
                               e.kind() == jet::ErrorKind::InvalidPath;
        messageBox(notOffice ? e.description() + " Please select a proper Orvalis database."
                             : followedByNumber("There might be a database error. Check for the proper database, in Database Tools...",
                                                    e.number()) +
                                   ": " + e.description(),
                   BoxButtons::OK | BoxIcon::Exclamation, "Warning!");
        key = mainmenu_keys::kDatabase;
        return;
      }
    }
    // Reached only when the current path names no regular file; a file that is there but fails to
    // open never falls back to the default.
    const std::string fallback = (programFolder() / "Orvalis0.mdb").string();
    if (fileExists(fallback)) {
      messageBox("Database file: " + path + " can not be found. " +
                 " The database will be changed to Orvalis default database: " + fallback);
      state.currentDatabasePath = fallback;
      return;
    }
    messageBox("Database file: " + path + ".  can not be found. " + "Default database: " + fallback + " " +
                   "can not be located. " + " Orvalis will not run without a database. " +
                   " Please select a proper Orvalis database ",
               BoxButtons::OK | BoxIcon::Exclamation, "Warning!");
    key = mainmenu_keys::kDatabase;
  } catch (...) {
  }
}

void runMainMenuCommand(std::string& key, MainMenuTargets& targets) {
  // Must come before the key is lowered and compared: with no database found, "office" arrives
  // here and "database" is dispatched, so the database manager opens instead of the office menu.
  checkDatabaseBeforeCommand(key);
  try {
    targets.stopStartTimer();
    setScreenPointer(kPointerHourglass);
    targets.letEventsRun();

    const std::string k = lowerCase(key);
    // Set only by the three commands that can close the main menu; the others drop their opener's
    // result, so it stays false for them and for an unknown key.
    bool opened = false;
    if (k == mainmenu_keys::kTest) {
      opened = targets.openTestMenu();
    } else if (k == mainmenu_keys::kOffice) {
      opened = targets.openOfficeMenu();
    } else if (k == mainmenu_keys::kCommunications) {
      targets.openCommunicationSetup();
    } else if (k == mainmenu_keys::kDatabase) {
      opened = targets.openDatabaseManager();
    } else if (k == mainmenu_keys::kWebSite) {
      targets.openWebSite();
    } else if (k == mainmenu_keys::kAbout) {
      targets.openAboutBox();
    } else if (k == mainmenu_keys::kExit) {
      // The pointer is put back before the exit because the return below skips the reset at the
      // end.
      setScreenPointer(kPointerDefault);
      targets.exitProgram();
      return;
    } else if (k == mainmenu_keys::kPrint) {
      targets.openPrinterHeader();
    } else if (k == mainmenu_keys::kNoahModule) {
      targets.openNoahTools();
    }
    if (opened && commandClosesMainMenu(k)) targets.closeMainMenu();
    setScreenPointer(kPointerDefault);
  } catch (const std::exception& e) {
    setScreenPointer(kPointerDefault);
    const ErrorInfo error = ErrorInfo::from(e);
    messageBox(followedByNumber("There might be a database error. Check for the proper database, in Database Tools...",
                                error.number) +
                   ": " + error.description,
               BoxButtons::OK | BoxIcon::Exclamation, "Warning!");
  }
}

}  // namespace orvalis

// The program folder: where the office database, the settings file, templates,
// backups and pictures live. `$ORVALIS_HOME` when set, else
// `~/.local/share/orvalis`. The first start lays it out from the installed
// resources.
#pragma once

#include <filesystem>
#include <string>

namespace orvalis {

// The program folder, without a trailing separator.
std::filesystem::path programFolder();

// The main program's file, and the folder that holds it (where the NOAH
// module starts it from): the running program's own folder, or the build's
// bin folder beside a test program's. Empty when neither holds it.
inline constexpr const char* kMainProgramFile = "orvalis32";
std::filesystem::path mainProgramFolder();

// Where the build or the installation keeps the resources the program folder
// is laid out from (`$ORVALIS_RESOURCES` when set).
std::filesystem::path resourceFolder();

// The settings file: program folder + "NOAHModule/Orvalis290S.ini".
std::string settingsFilePathFor(const std::filesystem::path& folder);

// Creates the program folder's sub-folders (NOAHModule, Templates, BackUps,
// pictures, UserPictures, Help) and copies in every resource file that is not
// there yet; an operator's own files are never overwritten. Returns false with
// a message in `error` when the folder cannot be written.
bool layOutProgramFolder(const std::filesystem::path& folder, std::string& error);

}  // namespace orvalis

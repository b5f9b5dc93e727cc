// The defaults pass run on every start: sets the template and help paths,
// writes the default set of every shell section whose probe key is missing,
// then reads the settings the rest of the program keeps in memory.
#pragma once

namespace orvalis {

// The warning shown when a setting does not convert or the file cannot be
// written; the rest of the pass is then skipped.
inline constexpr const char* kSettingsProblemMessage = "Problem occured while reading Orvalis.Std initialization file.";

// Runs the pass on shellState().settingsFilePath for the program folder.
// Returns true when it ran to its end, false after the warning box.
bool InitIniDefaults();

}  // namespace orvalis

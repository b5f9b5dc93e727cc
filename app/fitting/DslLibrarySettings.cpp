/*
 * Gives the DSL layer, once, a callback that reads the library path from the settings when it is
 * asked for; without a settings file the path is empty.
 */
#include "fitting/DslLibrarySettings.h"

#include "dsl/DslLibrary.h"
#include "shell/IniSettings.h"
#include "shell/SettingsSections.h"
#include "shell/ShellState.h"

namespace orvalis {

void installDslLibrarySettings() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  setDslLibraryConfiguredPath([] {
    const std::string& file = shellState().settingsFilePath;
    return file.empty() ? std::string() : ReadIniValue(file, sections::kDslEnvironment, "DSL Library");
  });
}

}  // namespace orvalis

/*
 * Installs and removes the NOAH module through a module-installation server that each call creates
 * and initializes for itself. InstallNOAHModule registers the module library, hands the server the
 * record built by moduleRegistration and then writes the program path into the settings;
 * UnInstallNOAHModule asks the server to drop the same module by its two numbers. Both show an
 * hourglass while they work and end in a message box, for success or failure, so callers get no
 * result back.
 */
#include "noah/ModuleInstallation.h"

#include <fmt/format.h>

#include "noah/NoahError.h"
#include "noah/host/ModuleHost.h"
#include "shell/MessageBox.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/NoahHandOverSettings.h"
#include "shell/ProgramFolder.h"
#include "shell/ShellState.h"

namespace orvalis::noahxml {

// The pair manufacturerId 95 and localId 34 is what UnInstallNOAHModule passes to the server, so
// the numbers must change in both places together. The category comes from the server's own list,
// which is why the server has to be initialized before this is called.
noah::ModuleRegistration moduleRegistration(const noah::ModuleCategories& categories) {
  const noah::DataTypeSpec audiogram100{1, 100};
  noah::ModuleRegistration m;
  m.canMake = {audiogram100};
  m.canShow = m.canMake;
  m.clsid = kModuleClassId;
  m.localId = 34;
  m.logoDllPath = (programFolder() / "NOAHModule" / "NOAHOrvalisLiteLOGO.dll").string();
  m.manufacturerId = 95;
  m.name = kModuleName;
  m.show = true;
  m.category = categories.item(2);
  return m;
}

// The cast to unsigned comes first because fmt writes a negative signed number with a minus sign:
// -2147467259 gives "80004005", not "-7FFFBFFB".
std::string hexErrorNumber(std::int32_t number) { return fmt::format("{:X}", static_cast<std::uint32_t>(number)); }

void InstallNOAHModule() {
  pushHourglassPointer();
  try {
    auto server = noah::createModuleInstallationServer();
    server->initialize();
    noah::registerModuleLibrary((programFolder() / "NOAHModule" / kModuleLibraryFile).string());
    server->installModule(kModuleMaker, moduleRegistration(server->moduleCategories()));
    // The server is let go before the settings are written. An empty main program folder leaves
    // "Program Path" as it was.
    server.reset();
    // The module starts the main program from "Program Path"; the program
    // that installs it knows where it is, so the module never has to search.
    if (const auto folder = mainProgramFolder(); !folder.empty())
      writeProgramPath(shellState().settingsFilePath, folder.string());
    // The pointer is restored before the box opens, so the operator does not answer it under an
    // hourglass. A failure in the steps above skips this line, so each handler restores the
    // pointer itself.
    popMousePointer();
    messageBox("Orvalis NOAH Module installed into the NOAH system successfully.");
  } catch (const noah::NoahError& e) {
    popMousePointer();
    if (e.number() == noah::kNoahNotInstalled)
      messageBox(std::string("To install Orvalis NOAH module Please make sure NOAH System is installed in your computer "
                             "and NOAH ") +
                 " database profile exists. ");
    else
      messageBox("InstallNOAHModule: " + e.description() + ". " + hexErrorNumber(e.number()));
  } catch (const std::exception& e) {
    popMousePointer();
    messageBox("InstallNOAHModule: " + std::string(e.what()) + ". " + hexErrorNumber(noah::kNoahFailed));
  }
}

void UnInstallNOAHModule() {
  pushHourglassPointer();
  try {
    auto server = noah::createModuleInstallationServer();
    server->initialize();
    // Manufacturer number first, then the module's local number, as moduleRegistration sets them.
    server->uninstallModule(95, 34);
    popMousePointer();
    messageBox("Orvalis NOAH Module has been uninstalled from the NOAH system.");
  } catch (const noah::NoahError& e) {
    popMousePointer();
    if (e.number() == noah::kNoahNotInstalled)
      messageBox(std::string("To uninstall NOAH module Please make sure the NOAH 3 System is installed in your "
                             "computer and NOAH ") +
                 " database profile exists. ");
    else
      messageBox("UnInstallNOAHModule: " + e.description() + ". " + hexErrorNumber(e.number()));
  } catch (const std::exception& e) {
    popMousePointer();
    messageBox("UnInstallNOAHModule: " + std::string(e.what()) + ". " + hexErrorNumber(noah::kNoahFailed));
  }
}

}  // namespace orvalis::noahxml

// The main program's start.
#include "shell/windows/ProgramStart.h"

#include "shell/MessageBox.h"
#include "shell/ProgramFolder.h"
#include "shell/SettingsAccess.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellState.h"
#include "shell/startup/StartUpSequence.h"
#include "shell/ui/ShellUi.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/AboutFrm.h"
#include "shell/windows/FormMain1.h"
#include "shell/windows/FrmStartUp.h"

namespace orvalis::ui {

// Prepares what must stand before the event loop. The factories are registered before startProgram
// loads the splash by name, and each builds its window only when called. The program folder is
// prepared before the splash's StartUpForm_Load runs the start-up work, and the report parameters
// are read only after that has succeeded.
void registerShellWindows() {
  windows().registerFactory(kMainMenuWindow, [] { return new FormMain1(); });
  windows().registerFactory(kAboutWindow, [] { return new AboutFrm(); });
  windows().registerFactory(kStartUpWindow, [] { return new FrmStartUp(); });
}

bool startProgram() {
  const std::filesystem::path folder = programFolder();
  setProgramIdentity(folder);
  installShellUi();
  registerShellWindows();

  std::string error;
  if (!prepareProgramFolder(folder, error)) {
    messageBox(error, BoxIcon::Critical);
    return false;
  }
  // Settings are written the moment they change: say once that they cannot be.
  if (auto problem = settingsWriteProblem(shellState().settingsFilePath))
    messageBox(*problem, BoxIcon::Exclamation);

  auto* splash = dynamic_cast<FrmStartUp*>(windows().load(kStartUpWindow));
  // The start-up has reported its own failure by now, so the splash is just unloaded.
  if (!splash || !splash->StartUpForm_Load()) {
    windows().unload(kStartUpWindow);
    return false;
  }
  ReadReportParameters();
  return true;
}

}  // namespace orvalis::ui

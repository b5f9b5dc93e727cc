#include "ProgramWindows.h"

#include "db/manager/ui/Ujofrmdb.h"
#include "fitting/ui/FittingWindows.h"
#include "link/windows/ui/Ecomset.h"
#include "link/windows/ui/InsSetupFrm.h"
#include "noah/ui/NoahWindows.h"
#include "office/ui/OfficeWindows.h"
#include "shell/mainmenu/ExitSequence.h"
#include "shell/ui/WindowRegistry.h"
#include "testmenu/windows/TestWindows.h"
#include "coupler/CouplerTestState.h"

namespace orvalis {

void registerProgramWindows() {
  ui::registerDatabaseManagerWindow();
  ui::registerCommunicationSetupWindow();
  ui::registerPrintLabelWindow();
  ui::registerTestWindows();
  ui::registerNoahWindows();
  ui::registerOfficeWindows();
  ui::registerFittingWindows();
  ui::showMainMenuAfterTestMenu() = [] { ui::windows().show("formmain1"); };
}

void registerExitResets() {
  registerExitReset(eraseCouplerTablesAtExit);
}

}  // namespace orvalis

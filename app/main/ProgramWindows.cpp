#include "ProgramWindows.h"

#include "db/manager/ui/Ujofrmdb.h"
#include "link/windows/ui/Ecomset.h"
#include "link/windows/ui/InsSetupFrm.h"
#include "shell/mainmenu/ExitSequence.h"
#include "tests/CouplerTestState.h"

namespace orvalis {

void registerProgramWindows() {
  ui::registerDatabaseManagerWindow();
  ui::registerCommunicationSetupWindow();
  ui::registerPrintLabelWindow();
}

void registerExitResets() {
  registerExitReset(eraseCouplerTablesAtExit);
}

}  // namespace orvalis

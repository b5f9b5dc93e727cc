#include "ProgramWindows.h"

#include "db/manager/ui/Ujofrmdb.h"
#include "link/windows/ui/Ecomset.h"
#include "link/windows/ui/InsSetupFrm.h"

namespace orvalis {

void registerProgramWindows() {
  ui::registerDatabaseManagerWindow();
  ui::registerCommunicationSetupWindow();
  ui::registerPrintLabelWindow();
}

}  // namespace orvalis

#include "ProgramWindows.h"

#include "audiometry/ui/FrmUjoAud.h"
#include "db/manager/ui/Ujofrmdb.h"
#include "link/windows/ui/Ecomset.h"
#include "link/windows/ui/InsSetupFrm.h"
#include "office/OfficeState.h"
#include "noah/ui/NoahWindows.h"
#include "office/ui/OfficeWindows.h"
#include "reports/windows/PrnOptFrm.h"
#include "shell/mainmenu/ExitSequence.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/ShellState.h"
#include "office/aids/ui/AidWindows.h"
#include "shell/helpers/NotAvailableYet.h"
#include "shell/windows/NavigatorEntries.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"
#include "testmenu/windows/TestWindows.h"
#include "db/OfficeDatabaseFile.h"
#include "coupler/CouplerTestState.h"

namespace orvalis {
namespace {

// The Office Manager opens the test menu and rebuilds its outlines.
void linkOfficeToTestMenu() {
  office::OfficeLinks& links = office::officeLinks();
  links.openTestMenu = [](std::optional<std::int64_t> client, std::optional<std::int64_t> aid, int tab) {
    navigator::TestMenuState& s = navigator::testMenuState();
    if (client) s.testMenuClientCode = *client;
    if (aid) s.testMenuClientAidCode = *aid;
    auto* entry = dynamic_cast<ui::TestMenuEntry*>(ui::windows().load(ui::kTestMenuWindow));
    if (!entry) {
      showNotAvailableYet("The test menu");
      return;
    }
    entry->openOnLastClient(static_cast<std::int32_t>(s.testMenuClientCode),
                            static_cast<std::int32_t>(s.testMenuClientAidCode));
    entry->showTab(tab);
    ui::windows().show(ui::kTestMenuWindow);
  };
  links.testMenuLoaded = [] { return shellState().testMenuLoaded; };
  auto refresh = [] {
    if (navigator::testWindowOpeners().stateChanged) navigator::testWindowOpeners().stateChanged();
  };
  links.rebuildTestMenuClients = [refresh] {
    navigator::PosCliOutline();
    refresh();
  };
  links.rebuildTestMenuAids = [refresh] {
    try {
      navigator::testMenuState().data2.load(*db::currentDatabase(), navigator::allAidsQuery());
    } catch (const std::exception&) {
    }
    navigator::PosAidOutline();
    refresh();
  };
  links.showMainMenu = [] { ui::windows().show("formmain1"); };
}

}  // namespace

void registerProgramWindows() {
  ui::registerDatabaseManagerWindow();
  ui::registerCommunicationSetupWindow();
  ui::registerPrintLabelWindow();
  ui::registerTestWindows();
  ui::registerNoahWindows();
  ui::registerOfficeWindows();
  ui::registerReportWindows();
  linkOfficeToTestMenu();
  ui::registerAidWindows();
  ui::registerAudiogramWindow();
  ui::showMainMenuAfterTestMenu() = [] { ui::windows().show("formmain1"); };
}

void registerExitResets() {
  registerExitReset(eraseCouplerTablesAtExit);
}

}  // namespace orvalis

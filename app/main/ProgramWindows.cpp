#include "ProgramWindows.h"

#include "audiometry/ui/FrmUjoAud.h"
#include "db/manager/ui/Ujofrmdb.h"
#include "fitting/ui/FittingWindows.h"
#include "fitting/measure/ui/FittingMeasurementWindows.h"
#include "link/windows/ui/Ecomset.h"
#include "link/windows/ui/InsSetupFrm.h"
#include "office/OfficeState.h"
#include "noah/ui/NoahWindows.h"
#include "office/lists/RecordSearch.h"
#include "office/lists/SortEditor.h"
#include "office/lists/ui/ListWindows.h"
#include "office/services/ui/ServicesWindows.h"
#include "office/ui/OfficeWindows.h"
#include "reports/audiogram/AudiogramPrintHook.h"
#include "reports/fitting/ui/FittingPrintFrm.h"
#include "reports/windows/PrnOptFrm.h"
#include "shell/mainmenu/ExitSequence.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/ShellState.h"
#include "office/aids/ui/AidWindows.h"
#include "shell/ShellTables.h"
#include "shell/helpers/NotInstalled.h"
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
      showNotInstalled("The test menu");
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

// The test menu's search and sort open the office lists' windows; a found
// record and a new order come back to its record sets and outlines.
void linkTestMenuToListWindows() {
  navigator::TestWindowOpeners& o = navigator::testWindowOpeners();
  o.openRecordSearch = [](int tab) {
    office::officeState().openedBy = 2;
    office::officeState().searchKind = static_cast<std::uint8_t>(tab == 1 ? 2 : 1);
    ui::openRecordSearchModal();
  };
  o.openSortEditor = [](int tab) {
    office::officeState().openedBy = 2;
    ui::openSortEditorForTestMenu(tab == 1 ? 1 : 0);
  };
  office::lists::searchLinks().byOpener[2] = [](int kind, std::int64_t key, const office::lists::SearchRow&) {
    auto* entry = dynamic_cast<ui::TestMenuEntry*>(ui::windows().load(ui::kTestMenuWindow));
    if (!entry) return;
    navigator::TestMenuState& s = navigator::testMenuState();
    if (kind == 1) {
      s.testMenuClientCode = key;
      entry->openOnHandedOverClient(static_cast<std::int32_t>(key));
      entry->showTab(0);
    } else {
      s.testMenuClientAidCode = key;
      entry->openOnLastClient(static_cast<std::int32_t>(s.testMenuClientCode), static_cast<std::int32_t>(key));
      entry->showTab(1);
    }
    ui::windows().show(ui::kTestMenuWindow);
  };
  office::lists::sortLinks().sortTestMenu = [](int kind, const std::string& text) {
    ShellTables& pages = shellTables();
    pages.clientOutlinePageFirst = 0;
    pages.clientOutlinePageLast = navigator::outlinePageSize;
    pages.aidOutlinePageFirst = 0;
    pages.aidOutlinePageLast = navigator::outlinePageSize;
    if (kind == 1) {
      navigator::PosCliOutline(text);
    } else {
      try {
        navigator::testMenuState().data2.load(*db::currentDatabase(), navigator::allAidsQuery(true, text));
      } catch (const std::exception&) {
      }
      navigator::PosAidOutline();
    }
    if (navigator::testWindowOpeners().stateChanged) navigator::testWindowOpeners().stateChanged();
  };
}

}  // namespace

void registerProgramWindows() {
  ui::registerDatabaseManagerWindow();
  ui::registerCommunicationSetupWindow();
  ui::registerPrintLabelWindow();
  ui::registerTestWindows();
  ui::registerNoahWindows();
  ui::registerOfficeWindows();
  ui::registerServicesWindows();
  ui::registerFittingWindows();
  ui::registerFittingMeasurement();
  ui::registerOfficeListWindows();
  ui::registerReportWindows();
  linkOfficeToTestMenu();
  ui::registerAidWindows();
  linkTestMenuToListWindows();
  ui::registerAudiogramWindow();
  reports::installAudiogramPrintHook();
  ui::installFittingPrintHook();
  ui::showMainMenuAfterTestMenu() = [] { ui::windows().show("formmain1"); };
}

void registerExitResets() {
  registerExitReset(eraseCouplerTablesAtExit);
}

}  // namespace orvalis

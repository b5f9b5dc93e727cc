#include "ProgramWindows.h"

#include "decimal/DecimalText.h"

#include "audiometry/ui/FrmUjoAud.h"
#include "coupler/ansisession/AnsiMeasurement.h"
#include "coupler/directional/windows/CouplerDirectionalForm.h"
#include "coupler/response/AddCurves.h"
#include "coupler/windows/TestProgressWindow.h"
#include "fitting/DslOptions.h"
#include "fitting/FittingDeletes.h"
#include "fitting/FittingGraphs.h"
#include "fitting/GridTransfer.h"
#include "fitting/NalHooks.h"
#include "fitting/measure/MeasurementContext.h"
#include "office/services/ServicesHook.h"
#include "reports/coupler/PrintOptions.h"
#include "reports/fitting/NalReportLinks.h"
#include "reports/header/HeaderSettings.h"
#include "reports/windows/HeaderFrm.h"
#include "shell/colourwindows/ColourWindows.h"
#include "coupler/response/windows/AddCurvesWindow.h"
#include "fitting/FittingCommands.h"
#include "import/merge/ui/ImpDBFrm2.h"
#include "import/older/ui/ImportDBFrm.h"
#include "fitting/FittingState.h"
#include "office/aids/ui/AidRepairFrm.h"
#include "office/ui/FrmDataEnter.h"
#include "shell/ShellTables.h"
#include "shell/ui/OfficeEntry.h"
#include "shell/ui/WindowNames.h"
#include "shell/windows/FormMain1.h"
#include "db/manager/ui/Ujofrmdb.h"
#include "fitting/ui/FittingWindows.h"
#include "fitting/measure/ui/FittingMeasurementWindows.h"
#include "link/windows/ui/Ecomset.h"
#include "link/windows/ui/InsSetupFrm.h"
#include "office/OfficeState.h"
#include "noah/ui/NoahWindows.h"
#include "office/lists/RecordSearch.h"
#include "office/lists/RecordsList.h"
#include "office/lists/SortEditor.h"
#include "office/lists/ui/ListWindows.h"
#include "office/services/ui/ServicesWindows.h"
#include "office/ui/OfficeWindows.h"
#include "reports/audiogram/AudiogramPrintHook.h"
#include "reports/fitting/ui/FittingPrintFrm.h"
#include "reports/windows/PrnOptFrm.h"
#include "shell/mainmenu/ExitSequence.h"
#include "shell/ui/WindowRegistry.h"
#include "jet/ConnectionRegistry.h"
#include "shell/helpers/BusyPointer.h"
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

// Who opened the record search (`openedBy`), and what it looks for.
constexpr int kTestMenuOpener = 2;
constexpr int kStoredCurveChooserOpener = 5;
constexpr int kFittingOpener = 19;
constexpr std::uint8_t kAidForCurvesSearch = 6;
constexpr std::uint8_t kClientToFitSearch = 7;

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
      navigator::testMenuState().data2.reload(*db::currentDatabase(), navigator::allAidsQuery(), "CliAidCode");
    } catch (const std::exception&) {
    }
    navigator::PosAidOutline();
    refresh();
  };
  links.showMainMenu = [] { ui::windows().show(ui::kMainMenuWindow); };
}

// The test menu's search and sort open the office lists' windows; a found
// record and a new order come back to its record sets and outlines.
void linkTestMenuToListWindows() {
  navigator::TestWindowOpeners& o = navigator::testWindowOpeners();
  o.openRecordSearch = [](int tab) {
    office::officeState().openedBy = kTestMenuOpener;
    office::officeState().searchKind = static_cast<std::uint8_t>(tab == 1 ? 2 : 1);
    ui::openRecordSearch(true);
  };
  o.openSortEditor = [](int tab) {
    office::officeState().openedBy = 2;
    ui::openSortEditorForTestMenu(tab == 1 ? 1 : 0);
  };
  office::lists::searchLinks().byOpener[kTestMenuOpener] = [](int kind, std::int64_t key, const office::lists::SearchRow&) {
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
        navigator::testMenuState().data2.reload(*db::currentDatabase(), navigator::allAidsQuery(true, text), "CliAidCode");
      } catch (const std::exception&) {
      }
      navigator::PosAidOutline();
    }
    if (navigator::testWindowOpeners().stateChanged) navigator::testWindowOpeners().stateChanged();
  };
}


// The fitting window's client commands reach the office group: Change
// Client and Search through the record search (a found client starts a new
// test), Create New Client through the Office Manager, which hands the new
// client back when it closes.
void linkFittingToOffice() {
  FittingWindowHooks& hooks = fittingWindowHooks();
  hooks.searchClient = [] {
    office::officeState().openedBy = kFittingOpener;
    office::officeState().searchKind = kClientToFitSearch;
    ui::openRecordSearch(false);
  };
  office::lists::searchLinks().byOpener[kFittingOpener] = [](int, std::int64_t client,
                                                             const office::lists::SearchRow&) {
    ui::openNewFittingTest(static_cast<std::int32_t>(client));
  };
  hooks.createClient = [] {
    shellTables().newClientForFitting = true;
    ui::windows().unload(ui::kFittingWindow);
    auto* office = dynamic_cast<ui::OfficeManagerEntry*>(ui::windows().load(ui::kOfficeManagerWindow));
    if (!office) {
      // The Office Manager said why it could not open; nothing is pending.
      shellTables().newClientForFitting = false;
      return;
    }
    office->beginNewClient();
  };
  office::OfficeLinks& links = office::officeLinks();
  links.fittingClientCode = [] { return static_cast<std::int64_t>(fittingState().session.DSLCliCode); };
  links.openFittingForClient = [](std::int64_t client) { ui::openNewFittingTest(static_cast<std::int32_t>(client)); };
  // Tools > Yarvix Communication Setup: modeless beside the fitting window.
  hooks.openCommunicationSetup = [] { ui::windows().show(ui::Ecomset::kWindowName); };
}

// The stored-curve chooser's Search: a found hearing aid rebuilds the
// chooser's outline for that aid alone.
void linkStoredCurveChooserToSearch() {
  response::addCurvesLinks().searchAidForCurves = [] {
    office::officeState().openedBy = kStoredCurveChooserOpener;
    office::officeState().searchKind = kAidForCurvesSearch;
    ui::openRecordSearch(true);
  };
  office::lists::searchLinks().byOpener[kStoredCurveChooserOpener] = [](int, std::int64_t cliAidCode,
                                                                        const office::lists::SearchRow&) {
    response::ShowInTestOutline(response::addCurvesChooser(), cliAidCode);
    if (auto* chooser = dynamic_cast<ui::AddCurvesWindow*>(ui::windows().show(ui::kAddCurvesWindow)))
      chooser->showState();
  };
}

// Open on a row of the list of all repairs: the Office Manager stands on the
// repair's aid (the list has done that), the repair window opens on that aid
// and shows the repair.
void linkRecordsListToRepairs() {
  office::lists::listsLinks().openRepairRecord = [](std::int64_t repCode) {
    auto* office = dynamic_cast<ui::FrmDataEnter*>(ui::windows().find(ui::kOfficeManagerWindow));
    if (!office) return;
    const auto aid = office->model().controls().list("aidListBox").selectedData();
    // A repair window still open on another aid closes first (it asks about
    // its own unsaved entry); the one that opens works on the repair's aid.
    if (auto* open = dynamic_cast<ui::AidRepairFrm*>(ui::windows().find(ui::AidRepairFrm::kWindowName)))
      if (aid && open->book().cliAidCode() != *aid && !ui::windows().unload(ui::AidRepairFrm::kWindowName)) return;
    ui::AidRepairFrm::openOnRepair(office->model(), repCode);
  };
}

}  // namespace

void registerProgramWindows() {
  ui::registerDatabaseManagerWindow();
  ui::registerImportWindows();
  ui::registerMergeImportWindow();
  ui::registerCommunicationSetupWindow();
  ui::registerPrintLabelWindow();
  ui::installTestWindowOpeners();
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
  ui::showMainMenuAfterTestMenu() = [] { ui::windows().show(ui::kMainMenuWindow); };
  linkFittingToOffice();
  linkStoredCurveChooserToSearch();
  linkRecordsListToRepairs();
  ui::registerColourWindows();
  // While a statement waits for another workstation's or program's lock on
  // the office file the hourglass shows; giving up ends in the caller's
  // message that the file is locked by another user or program.
  jet::ConnectionRegistry::setLockWaitObserver([](bool waiting) {
    if (waiting)
      pushHourglassPointer();
    else
      popMousePointer();
  });
}

std::vector<HookEntry> programHooks() {
  const HookList lists[] = {
      hookList(navigator::testWindowOpeners()),
      hookList(office::officeLinks()),
      hookList(office::servicesWindowHooks()),
      hookList(office::lists::searchLinks()),
      hookList(office::lists::sortLinks()),
      hookList(office::lists::listsLinks()),
      hookList(response::addCurvesLinks()),
      hookList(ansi::ansiSessionHooks()),
      hookList(reports::printHooks()),
      hookList(reports::nalReportLinks()),
      hookList(fittingWindowHooks()),
      hookList(dslOptionsHooks()),
      hookList(dslRefreshSteps()),
      hookList(nalDeletes()),
      hookList(nalMeasurementHooks()),
      hookList(measure::fittingMeasurement().hooks),
      HookList("program")
          .add("showMainMenuAfterTestMenu()", ui::showMainMenuAfterTestMenu())
          .add("audiogramSymbolsReload()", reports::audiogramSymbolsReload())
          .add("fittingSymbolsReload()", reports::fittingSymbolsReload())
          .add("standardTestRunner()", ui::standardTestRunner())
          .add("HeaderFrm::picturePicker()", ui::HeaderFrm::picturePicker())
          .add("CouplerDirectionalForm::colourChooser()", ui::CouplerDirectionalForm::colourChooser())
          .add("nalGraphBackground()", nalGraphBackground(), HookSetBy::ItsWindow)
          .add("jet::ConnectionRegistry::lockWaitObserver()", jet::ConnectionRegistry::lockWaitObserver()),
  };
  std::vector<HookEntry> all;
  for (const HookList& list : lists) all.insert(all.end(), list.entries().begin(), list.entries().end());
  return all;
}

void registerExitResets() {
  registerExitReset(eraseCouplerTablesAtExit);
}

void prepareTheProgram() {
  decimal::keepLibraryNumbersInC();
  registerProgramWindows();
  registerExitResets();
}

}  // namespace orvalis

#include <QApplication>
#include "shell/ui/WindowNames.h"
#include <QScreen>

#include "coupler/ansi87/CouplerWindowState.h"
#include "db/OfficeDatabaseFile.h"
#include "testmenu/OutlineBuilder.h"
#include "testmenu/TestMenuCommands.h"
#include "testmenu/TestMenuState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ui/WindowRegistry.h"
#include "testmenu/windows/ClientTestsWindow.h"
#include "coupler/ansi92/windows/Ansi92Openers.h"
#include "coupler/ansi92/windows/FrmAnsi92.h"
#include "coupler/windows/CouplerTestWindow.h"
#include "coupler/windows/TestProgressWindow.h"
#include "testmenu/windows/LauncherWindow.h"
#include "coupler/windows/TestDataWindow.h"
#include "coupler/response/windows/ResponseWindowOpeners.h"
#include "coupler/directional/windows/CouplerDirectionalForm.h"
#include "coupler/ansisession/windows/NewANSIForm.h"
#include "testmenu/windows/TestMenuWindow.h"
#include "testmenu/windows/TestWindows.h"

namespace orvalis::ui {

std::function<void()>& showMainMenuAfterTestMenu() {
  static std::function<void()> show;
  return show;
}

namespace {

void showLauncher() {
  auto* launcher = windows().load<LauncherWindow>("HitTest2");
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    launcher->move((area.width() - launcher->width()) / 2, (area.height() - launcher->height()) / 2);
  }
  // In front and with the keyboard: the person goes on typing there.
  windows().bringToFront(launcher);
}

// A stored test always opens in a fresh window pair, even when window I shows another test.
void openStoredCouplerTest(std::int32_t kind, std::int64_t aidNumber) {
  // Window I asks first when it holds an unsaved test; a Cancel keeps it.
  if (!windows().unload(ui::kCouplerTestWindow)) return;
  if (!closeAnsi92Window()) return;
  windows().unload("ujoremhit");
  couplerTestState().testState = kind;
  ansi87::resetCouplerWindows();
  couplerTestState().newTestFlag = false;
  ansi87::CouplerWindows& cw = ansi87::couplerWindows();
  (void)aidNumber;  // the opened test's own aid is read from its row
  if (kind == testStateAcic || kind == testStateIec || kind == testStateJis) {
    // The curve-data grid shows only the kind's curves: two for ACIC, three for IEC and JIS.
    auto& widths = cw.dataWindow.grid4Layout.columnWidths;
    for (std::size_t c = kind == testStateAcic ? 4 : 6; c < widths.size(); ++c) widths[c] = 0;
  }
  cw.dataWindow.label3Visible = false;
  auto* data = windows().load<TestDataWindow>("ujoremhit");
  auto* window = windows().load<CouplerTestWindow>(ui::kCouplerTestWindow);
  data->showState();
  window->showState();
  window->redrawGraph();
  // In front and with the keyboard: the person goes on typing there.
  windows().bringToFront(window);
}

void refreshTestMenu() {
  if (auto* menu = dynamic_cast<TestMenuWindow*>(windows().find("frmujotest"))) menu->showState();
}

}  // namespace

void installTestWindowOpeners() {
  navigator::TestWindowOpeners& o = navigator::testWindowOpeners();
  o.showLauncher = showLauncher;
  registerTestWindows();
  o.showClientTests = [] { windows().show("NewCliTestFrm"); };
  o.openStoredCouplerTest = [](std::int32_t kind, std::int64_t aid) {
    openStoredCouplerTest(kind, aid);
  };
  o.openStoredAnsi92Test = [](std::int64_t aid) { openStoredAnsi92Test(aid); };
  o.openStoredResponseTest = [](std::int32_t kind, std::int64_t) {
    openStoredResponseTest(kind, navigator::testMenuState().currentTestCode);
  };
  o.openStoredAnsiSessionTest = [](std::int64_t clientCode, std::int64_t aidCode) {
    openExistingANSITest(navigator::testMenuState().currentTestCode, clientCode, aidCode);
  };
  o.openStoredPolarTest = [](std::int64_t, std::int64_t) {
    openStoredPolarTest(navigator::testMenuState().currentTestCode);
  };
  o.stateChanged = refreshTestMenu;
}

void registerTestWindows() {
  if (!windows().hasFactory("frmujotest")) windows().registerFactory("frmujotest", [] { return new TestMenuWindow; });
  registerResponseWindows();
  if (!windows().hasFactory("NewCliTestFrm")) windows().registerFactory("NewCliTestFrm", [] { return new ClientTestsWindow; });
}

void TestMenuWindow::openOnHandedOverClient(std::int32_t clientCode) { openTestMenu(clientCode); }

void TestMenuWindow::openOnLastClient(std::int32_t clientCode, std::int32_t clientAidCode) {
  openTestMenuOnLast(clientCode, clientAidCode);
}

void TestMenuWindow::showTab(int tab) {
  navigator::testMenuState().tab = tab == 1 ? 1 : 0;
  showState();
}

QWidget* openTestMenuOnLast(std::int64_t lastClientCode, std::int64_t lastAidCode) {
  navigator::TestMenuState& s = navigator::testMenuState();
  if (lastClientCode > 0) s.testMenuClientCode = lastClientCode;
  if (lastAidCode > 0) s.testMenuClientAidCode = lastAidCode;
  return openTestMenu();
}

QWidget* openTestMenu(std::int64_t clientCode, std::int64_t aidCode) {
  installTestWindowOpeners();
  navigator::TestMenuState& s = navigator::testMenuState();
  auto* menu = dynamic_cast<TestMenuWindow*>(windows().load("frmujotest"));
  if (!menu) return nullptr;
  if (!menu->recordsLoaded()) {
    menu->setRecordsLoaded();
    shellState().testMenuLoaded = true;
    s.lastClientTestCode = s.lastAidTestCode = -1;
    s.newAudiogramFlag = false;
    try {
      auto db = db::currentDatabase();
      s.data1.load(*db, navigator::allClientsQuery());
      s.data2.load(*db, navigator::allAidsQuery());
    } catch (const std::exception& e) {
      messageBox(std::string("An Error occured while loading the form. 0: ") + e.what(), BoxIcon::Exclamation);
    }
  }
  if (clientCode > 0) {
    navigator::ShowInCliOutline(clientCode);
  } else {
    navigator::PosCliOutline();
    if (s.testMenuClientCode > 0) s.data1.findFirst("CliCode", s.testMenuClientCode);
  }
  navigator::PosAidOutline();
  const std::int64_t aid = aidCode > 0 ? aidCode : s.testMenuClientAidCode;
  if (aid > 0) s.data2.findFirst("CliAidCode", aid);
  s.tab = 0;
  // Each outline highlights the record its fields show: the client and the
  // aid the menu was opened on, else its first line.
  auto highlight = [](navigator::Outline& outline, std::optional<std::int64_t> key) {
    const int line = key ? outline.find(2, *key) : -1;
    if (line > 0) outline.select(line);
    else if (outline.count() > 1) outline.select(1);
  };
  highlight(s.clientOutline, s.data1.currentCode("CliCode"));
  highlight(s.aidOutline, s.data2.currentCode("CliAidCode"));
  menu->showState();
  // In front and with the keyboard: the person goes on typing there.
  windows().bringToFront(menu);
  return menu;
}

}  // namespace orvalis::ui

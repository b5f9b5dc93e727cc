#include "FittingWindows.h"
#include "shell/ui/WindowNames.h"

#include "DSLOpenTest.h"
#include "DSLOptionsForm.h"
#include "DSLTestFrm.h"
#include "fitting/DslWrappers.h"
#include "fitting/FittingCommands.h"
#include "fitting/TestSession.h"
#include "reports/header/HeaderSettings.h"
#include "shell/MessageBox.h"
#include "shell/colourwindows/ColourWindows.h"
#include "shell/ShellState.h"
#include "shell/ui/Help.h"
#include "shell/ui/WindowRegistry.h"
#include "testmenu/TestMenuState.h"
#include "testmenu/TestMenuCommands.h"

namespace orvalis::ui {

namespace {

// What the fitting window's commands open of its own group; installed once
// with the group, so a command finds them whenever the window is open.
void installFittingWindowHooks() {
  FittingWindowHooks& hooks = fittingWindowHooks();
  hooks.showOpenTests = [](const std::vector<OpenTestItem>& items) {
    auto* window = windows().load<DSLOpenTest>("DSLOpenTest");
    if (!window) return;
    window->fill(items);
    window->show();
    window->raise();
  };
  hooks.openHelp = [] {
    openHelpGENERAL(windows().find(ui::kFittingWindow), shellState().helpFilePath, 77);
  };
  hooks.openColours = [](int page) {
    // The colour windows ignore their own errors.
    try {
      registerColourWindows();
      showFittingColourWindow(page == 3   ? FittingColourKind::Audiometric
                              : page == 4 ? FittingColourKind::Dsl
                                          : FittingColourKind::Nal);
    } catch (const std::exception&) {
    }
  };
  hooks.openSettings = [] { openDSLOptionsForm(windows().find(ui::kFittingWindow)); };
  hooks.showAbout = [] {
    const std::string text = DSL_AboutText();
    if (!text.empty()) messageBox(text);
  };
}

DSLTestFrm* loadFittingWindow() { return windows().load<DSLTestFrm>(ui::kFittingWindow); }

void showWindow(DSLTestFrm* window) {
  window->showModel();
  window->show();
  window->raise();
}

}  // namespace

QWidget* openNewFittingTest(std::int32_t clientCode) {
  DSLTestFrm* window = loadFittingWindow();
  if (!window) return nullptr;
  DSL_OpenNewTest(clientCode, false);
  showWindow(window);
  return window;
}

QWidget* openStoredFittingTest(std::int32_t testCode) {
  DSLTestFrm* window = loadFittingWindow();
  if (!window) return nullptr;
  DSL_Open_EXISTINGTest(testCode);
  showWindow(window);
  return window;
}

void registerFittingWindows() {
  installFittingWindowHooks();
  navigator::TestWindowOpeners& o = navigator::testWindowOpeners();
  o.openNewFittingTest = [] {
    openNewFittingTest(static_cast<std::int32_t>(navigator::testMenuState().currentClientCode));
  };
  o.openStoredFittingTest = [] {
    openStoredFittingTest(static_cast<std::int32_t>(navigator::testMenuState().currentTestCode));
  };
  // Another symbol set chosen in the report header settings: an open fitting
  // window redraws its audiogram with it (the hook is empty while it is closed).
  reports::fittingSymbolsReload() = [] {
    if (const auto& reload = fittingWindowHooks().prepareaudiosymbols) reload();
  };
}

}  // namespace orvalis::ui

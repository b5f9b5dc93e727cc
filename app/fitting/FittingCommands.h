// The fitting window's commands in plain C++: the dispatcher of command
// words, the screens, the test and client commands with their save question,
// the instrument checks, the ear switch and the redisplay of the current
// ear. The Qt window installs `fittingWindowHooks()` for what only it can do
// (show another window, close itself, show the model again); a hook left
// empty says its window is not part of this installation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/helpers/HookList.h"

namespace orvalis {

// One stored test of the client, as the open-test window lists it.
struct OpenTestItem {
  std::string text = "DSL/NAL Test";
  std::string created, lastSaved, code;
  std::int32_t tstCode = 0;
};

struct FittingWindowHooks {
  // The open-test window with its list (loaded again each time).
  std::function<void(const std::vector<OpenTestItem>&)> showOpenTests;
  // The fitting window hides and unloads itself.
  std::function<void()> closeWindow;
  // The window shows its model again after a command changed it.
  std::function<void()> showModel;
  // Windows of other groups.
  std::function<void()> openSettings, openRecd, openRedd, openCommunicationSetup, searchClient, createClient;
  std::function<void(bool nal)> openPrint;
  // The colour window of page 3, 4 or 5.
  std::function<void(int page)> openColours;
  std::function<void()> startDslMeasurement, startNalMeasurement, openHelp, showAbout;
  // The window shows the audiogram symbols of the current set again (after
  // the symbol set changed); empty while the window is not open.
  std::function<void()> prepareaudiosymbols;
};
FittingWindowHooks& fittingWindowHooks();

inline HookList hookList(const FittingWindowHooks& h) {
  static_assert(holdsHooks<FittingWindowHooks>(16), "a new hook joins this list");
  return HookList("fittingWindowHooks()")
      .add("showOpenTests", h.showOpenTests)
      .add("closeWindow", h.closeWindow, HookSetBy::ItsWindow)
      .add("showModel", h.showModel, HookSetBy::ItsWindow)
      .add("openSettings", h.openSettings)
      .add("openRecd", h.openRecd)
      .add("openRedd", h.openRedd)
      .add("openCommunicationSetup", h.openCommunicationSetup)
      .add("searchClient", h.searchClient)
      .add("createClient", h.createClient)
      .add("openPrint", h.openPrint)
      .add("openColours", h.openColours)
      .add("startDslMeasurement", h.startDslMeasurement)
      .add("startNalMeasurement", h.startNalMeasurement)
      .add("openHelp", h.openHelp)
      .add("showAbout", h.showAbout)
      .add("prepareaudiosymbols", h.prepareaudiosymbols, HookSetBy::ItsWindow);
}

// ---- screens -------------------------------------------------------------------

// Item 1..4 of the screen list: "Audiometry", "DSL", "NAL", "Info".
std::string screenText(int item);
// Shows the screen of list item 1..4 with its page, Delete menus and caption.
void showScreen(int item);
// The load sequence's part that needs no widget, run with `screenLoading` set.
void DSLTestFrm_Load();
void PrepareNALControls();
void DSLTestFrm_Unload();

// ---- commands ------------------------------------------------------------------

void DSL_RunCommand(const std::string& word);
// The save question before a command replaces or ends the session: true when
// the command goes on.
bool askToSaveSession(const std::string& question);
void DSLCreateNewTest();
void DSLCreateNewEmptyTest();
void DSL_OpenClientTests(std::int32_t cliCode);
// The client's stored DSL/NAL tests by date and code.
std::vector<OpenTestItem> listClientTests(std::int32_t cliCode);
void DSLSearchClient();
void DSLCreateNewClient();
void DSLExitTest();
// What leaving the window asks first, by Exit or by its close box: a test
// changed, or never stored, is asked about. False when the window stays.
bool DSLMayLeaveWindow();
void DSL_ShowPrintWindow();
void openDSLHelp();

// ---- instrument checks -----------------------------------------------------------

void DSLCheckInstruments();
void DSLCheckAnalyzer();
void DSLCheckAudiometer();
// The link's texts and model codes the checks leave.
struct InstrumentCheckResult {
  std::string analyzerStatusText, audiometerStatusText;
  int analyzerPortModel = -1, audiometerPortModel = -1;
};
InstrumentCheckResult& instrumentCheckResult();

// ---- ears ----------------------------------------------------------------------

void DSL_ChangeEar(std::int32_t ear);
void DSL_DisplayCurrentEar();

}  // namespace orvalis

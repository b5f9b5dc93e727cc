/*
 * Carries out the fitting window's commands: DSL_RunCommand turns a command word into a call, and
 * the called function works on the shared session and window model, after which the model is
 * shown. Commands that leave the current test first pass askToSaveSession and stop when it returns
 * false. Windows are reached through optional hooks, so the code runs without them. Errors are
 * mostly caught in the command itself and shown in a box with its own prefix. Loading, unloading,
 * the instrument checks and the change of ear are here too.
 */
#include "fitting/FittingCommands.h"
#include "fitting/FittingTypedValues.h"

#include <algorithm>
#include <cctype>

#include "fitting/CalculationChain.h"
#include "fitting/CurveColours.h"
#include "fitting/FittingDeletes.h"
#include "fitting/DslEnvironment.h"
#include "fitting/DslSpinners.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingGraphGeometry.h"
#include "fitting/FixedGridLayouts.h"
#include "fitting/FittingGraphs.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "fitting/GridTitles.h"
#include "fitting/NalTabControls.h"
#include "fitting/ParameterValidation.h"
#include "fitting/SelectionState.h"
#include "fitting/SourceLists.h"
#include "fitting/TargetsWithheld.h"
#include "fitting/TestHeader.h"
#include "fitting/TestSession.h"
#include "link/AnalyzerInformation.h"
#include "link/AnalyzerStateProtocol.h"
#include "link/CommandLayer.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "shell/GeneralFormats.h"
#include "shell/LeavingQuestion.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/NotInstalled.h"
#include "textcase/NameCase.h"

namespace orvalis {

namespace {

FittingSession& session() { return fittingState().session; }

// For commands that cannot do their work without a hook: an unset one is reported to the user by
// the name in `what`. showModel below stays silent instead.
void runOr(const std::function<void()>& hook, const std::string& what) {
  if (hook) hook();
  else showNotInstalled(what);
}

void showModel() {
  if (fittingWindowHooks().showModel) fittingWindowHooks().showModel();
}

// One row per screen. Callers count items from 1, so item n is row n - 1, and `page` is the value
// SSTab1 takes: item 2 is row 1, page 4.
struct Screen {
  const char* key;
  const char* text;
  int page;
  const char* deleteText;  // nullptr: the Delete menus are off
};
constexpr Screen kScreens[] = {
    {"Audiometric", "Audiometry", 3, "Delete All Audiometric Meas."},
    {"Ver_mid", "DSL", 4, "Delete All DSL Meas."},
    {"NALTargets", "NAL", 5, "Delete All NAL Meas."},
    {"HA2Spec", "Info", 1, nullptr},
};

// Builds the box from prefix, description and, when asked, ". " with the number: prefix "A: ",
// description "B" and number 7 give "A: B. 7". The pointers are cleared first, so the box does not
// appear under a busy pointer.
void fittingErrorBox(const std::string& prefix, const std::exception& e, bool withNumber) {
  clearMousePointers();
  const FittingError error = fittingError(e);
  fittingBox(prefix + error.description + (withNumber ? ". " + std::to_string(error.number) : std::string()));
}

}  // namespace

FittingWindowHooks& fittingWindowHooks() {
  static FittingWindowHooks hooks;
  return hooks;
}

// ---- screens -------------------------------------------------------------------

std::string screenText(int item) {
  if (item < 1 || item > 4) return {};
  return kScreens[item - 1].text;
}

// Changes the list item, page, captions and delete controls together, so they keep describing the
// same screen. It does not call showModel; the caller does that. An item outside 1 to 4 changes
// nothing.
void showScreen(int item) {
  if (item < 1 || item > 4) return;
  const Screen& screen = kScreens[item - 1];
  FittingWindowModel& w = fittingWindowModel();
  w.ListView1 = item;
  w.SSTab1 = screen.page;
  // The Info screen has no delete text: its delete controls go off and the captions keep the last
  // screen's words.
  const bool deletes = screen.deleteText != nullptr;
  w.mnuDeleteAll.Enabled = w.mnuDeleteCurves.Enabled = w.delCurveEnabled = deletes;
  if (deletes) {
    w.mnuDeleteAll.Caption = screen.deleteText;
    w.delCurvesText = std::string(screen.deleteText) + " ";
  }
  w.Caption = std::string("Orvalis DSL/NAL Test: ") + screen.text;
  // A graph shown (Audiometry, DSL, NAL) draws nothing the calculations
  // gave that a level typed since it was drawn no longer gives, and no
  // emptied place where the levels give targets again.
  if (item <= 3) targetsFollowLevels(item == 3 ? TargetFamily::Nal : TargetFamily::Dsl);
}

// Sets the NAL page's controls to their starting state while screenLoading is true. It leaves that
// flag false on success and on error, so a caller that is itself still loading must save the flag
// and put it back.
void PrepareNALControls() {
  FittingWindowModel& w = fittingWindowModel();
  try {
    screenLoading() = true;
    // All frames are laid over frame 0, so whichever one is made visible appears in the same
    // place.
    for (std::size_t i = 1; i < w.NALTargetFrame.size(); ++i) {
      w.NALTargetFrame[i].Left = w.NALTargetFrame[0].Left;
      w.NALTargetFrame[i].Top = w.NALTargetFrame[0].Top;
    }
    // The labels run from -20 for n = 1 to 120 for n = 8. The ninth is set apart because the top
    // of the scale is 150, not the 140 the formula would give.
    for (int n = 1; n <= 8; ++n) w.LblY_NAL[static_cast<std::size_t>(n)].Caption = std::to_string(20 * n - 40);
    w.LblY_NAL[9].Caption = "150";
    // Fills a list only while it is empty, so a second run adds no duplicate levels but still
    // resets the choice. Positions count from 0 and must lie within the seven levels: position 3
    // is "65".
    auto levels = [](ListControl& list, int position) {
      if (list.ListCount() == 0)
        for (int level : {40, 50, 60, 65, 70, 80, 90}) list.addItem(std::to_string(level), level);
      list.ListIndex = position;
      list.Text = list.items[static_cast<std::size_t>(position)];
    };
    // The three lists of each kind start at positions 1, 3 and 5, which are the levels 50, 65 and
    // 80. The fourth RA list below starts at 65.
    for (std::size_t i = 0; i < 3; ++i) {
      levels(w.NALTargetSrc2cc[i], static_cast<int>(1 + 2 * i));
      levels(w.NALTargetSrcRI[i], static_cast<int>(1 + 2 * i));
      levels(w.NALTargetSrcRA[i], static_cast<int>(1 + 2 * i));
    }
    levels(w.NALTargetSrcRA[3], 3);
    // Curve 0 is the selected one in each NAL group, and the marks below are set to match: only
    // mark 0 of each group is visible.
    w.selectedNALCurve2cc = w.selectedNALCurveRA = w.selectedNALCurveRI = w.selectedNALCurveRESR =
        w.selectedNALCurveSSPL = 0;
    for (auto* marks : {&w.NALCrvMark2cc, &w.NALCrvMarkRA, &w.NALCrvMarkRI, &w.NALCrvMarkRESR, &w.NALCrvMarkSSPL})
      for (std::size_t i = 0; i < marks->size(); ++i) (*marks)[i].Visible = i == 0;
    screenLoading() = false;
  } catch (const std::exception& e) {
    screenLoading() = false;
    const FittingError error = fittingError(e);
    fittingBox("PrepareNALControlsERR: " + error.description + ". " + std::to_string(error.number));
  }
}

// Builds the window's starting state: hooks and environment first, then model defaults, tables,
// grids and the NAL controls. An error in the guarded part skips the steps after it but is shown
// in a box, and the loading flag is still cleared at the end.
void DSLTestFrm_Load() {
  FittingWindowModel& w = fittingWindowModel();
  shellState().fittingWindowLoaded = true;
  // Set before anything is shown, because DSL_DisplayCurrentEar reaches the titles only through
  // this step and skips it while it is unset.
  dslRefreshSteps().changeTitles = DSL_ChangeTitles;
  installNalSide();
  // The graphs' scales and the NAL options come from the environment section.
  GetDSLEnvironment();
  screenLoading() = true;
  try {
    HourglassScope busy;
    w.tstDate.Text.clear();
    w.tstLSDate.Text.clear();
    w.mnuDeleteAll.Enabled = w.mnuDeleteCurves.Enabled = w.delCurveEnabled = true;
    w.mnuDeleteAll.Caption = "Delete All Audiometric Meas.";
    w.delCurvesText = "Delete All Audiometric Meas. ";
    w.SSTab1 = 3;
    w.ListView1 = 1;
    w.Caption = "Orvalis DSL/NAL Test";
    w.selectedDSLCurve.assessment = 0;
    w.selectedDSLCurve.verification = 3;
    for (std::size_t i = 0; i < w.CrShp4.size(); ++i) w.CrShp4[i].Visible = i == 1;
    for (std::size_t i = 0; i < w.CrShp3.size(); ++i) w.CrShp3[i].Visible = i == 0;
    // A guard of its own: if the list databases fail, the user gets a box and the rest of the
    // window is still prepared.
    try {
      initDSLListDatabases();
    } catch (const std::exception& e) {
      fittingErrorBox("initDSLListDatabases_ERR: ", e, false);
    }
    getNALCurveColors();
    getDSLVerificationCurveColors();
    getDSLCurveColors();
    DSLPrepare_VerificationHighLowL();
    DSLPrepare_VerificationMidL();
    DSLPrepare_HASpecifications();
    DSLPrepare_Assessment();
    DSLPrepare_LTass();
    // The NAL steps are optional function hooks, so each is tested before its call.
    if (dslRefreshSteps().prepareNalCurveTable) dslRefreshSteps().prepareNalCurveTable();
    DSL_ShowEarAndClient();
    {
      // PrepareNALControls ends with the loading flag false. The old value is put back because the
      // steps after it still belong to loading.
      const bool loading = screenLoading();
      PrepareNALControls();
      screenLoading() = loading;
    }
    for (std::size_t i = 0; i < w.NALTargetFrame.size(); ++i) w.NALTargetFrame[i].Visible = i == 1;
    // The graphs' frequency labels and the audiogram's level labels.
    setDSLGraphFrequencyLabels();
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox(std::to_string(error.number) + ". " + error.description);
  }
  // An error above still leaves the handlers working.
  screenLoading() = false;
}

void DSLTestFrm_Unload() {
  // A typed operator joins the personnel only with a test saved under the
  // name (saveTypedOperator): closing adds no one.
  getDSLNALFormControlsState();
  // Comes after the controls have been read into the state, so that what is written is what the
  // window held at closing.
  writeDSLNALFormControlsState();
  shellState().fittingWindowLoaded = false;
}

// ---- commands ------------------------------------------------------------------

bool askToSaveSession(const std::string& question) {
  // A box typed into and not yet left holds a change of the test: a command
  // reached without leaving it (a tool button, a shortcut) asks about it too.
  takeDerivationBoxes(false);
  // Read only after the open boxes have been taken over, since that can change the session's
  // flags.
  const FittingSession& s = session();
  // A test neither stored nor saved counts as a new record even when DSLTestChanged is false, so
  // it is asked about too. With DSLTestStored at 1 the change flag decides: set gives Changes,
  // clear gives Nothing.
  const bool neverStored = s.DSLTestStored == 0 && s.DSLTestSaved == 0;
  const Unsaved unsaved = neverStored ? Unsaved::NewRecord : s.DSLTestChanged ? Unsaved::Changes : Unsaved::Nothing;
  // A stored test that was changed is asked about in words of its own: the
  // command's question speaks of a new test, and Yes does not store one.
  return mayLeave(unsaved, {question, kFittingChangesQuestion, BoxButtons::YesNoCancel, ""}, [] {
    // The save hands back no result here, so its success is read from the session afterwards: the
    // change flag must be clear and DSLTestSaved must be 1. A save that stopped or failed thus
    // keeps the command from going on.
    DSL_Test_Save();
    // Only a save that wrote lets the command go on.
    return !session().DSLTestChanged && session().DSLTestSaved == 1;
  });
}

// Opens the new test for the client already in the fitting state. It differs from
// DSLCreateNewEmptyTest only in the last argument, false here and true there.
void DSLCreateNewTest() {
  try {
    if (!askToSaveSession("Do you want to save the current test? ")) return;
    DSL_OpenNewTest(fittingState().DSLClient.CliCode, false);
  } catch (const std::exception& e) {
    fittingErrorBox("DSLCreateNewTest: ", e, false);
  }
}

void DSLCreateNewEmptyTest() {
  try {
    if (!askToSaveSession("Do you want to save the current test? ")) return;
    DSL_OpenNewTest(fittingState().DSLClient.CliCode, true);
  } catch (const std::exception& e) {
    fittingErrorBox("DSLCreateNewEmptyTest: ", e, false);
  }
}

// Gives the client's tests of type 15 in order of date, then code. Each test costs a second query
// for its save time, and a client without tests gives an empty list. Database errors pass to the
// caller.
std::vector<OpenTestItem> listClientTests(std::int32_t cliCode) {
  std::vector<OpenTestItem> items;
  auto db = fittingDatabase();
  const auto tests =
      db->query("SELECT * FROM Test WHERE CliCode = ? AND TstTypeNo = 15 ORDER BY TstDate, TstCode", {cliCode});
  for (const jet::Row& t : tests) {
    OpenTestItem item;
    item.tstCode = static_cast<std::int32_t>(t["TstCode"].asInteger());
    item.created = dateAndTimeText(storedDateShown(t["TstDate"].asText()), storedTimeShown(t["TstTime"].asText()));
    // The save time is taken from the ear 1 row only. If a test has several such rows the one with
    // the lowest DSLTstCode counts, and with none lastSaved is left as it was created.
    const auto right =
        db->query("SELECT * FROM DSLTest WHERE TstCode = ? AND DSLDataEar = 1 ORDER BY DSLTstCode", {item.tstCode});
    if (!right.empty())
      item.lastSaved = dateAndTimeText(storedDateShown(right.front()["DSLLastSaveDate"].asText()),
                                       storedTimeShown(right.front()["DSLLastSaveTime"].asText()));
    item.code = "Code: " + std::to_string(item.tstCode);
    items.push_back(item);
  }
  return items;
}

void DSL_OpenClientTests(std::int32_t cliCode) {
  try {
    if (!askToSaveSession("Do you want to save the new test.")) return;
    // Listed only after the question, so that a test saved by answering Yes can already be among
    // the items.
    const std::vector<OpenTestItem> items = listClientTests(cliCode);
    if (fittingWindowHooks().showOpenTests) fittingWindowHooks().showOpenTests(items);
    else showNotInstalled("The open-test window");
  } catch (const std::exception& e) {
    fittingErrorBox("DSL_OpenClientTests_Error: ", e, true);
  }
}

// Like DSLCreateNewClient below, it asks about the current test before the other window opens;
// Cancel or a save that did not succeed ends the command there.
void DSLSearchClient() {
  try {
    if (!askToSaveSession("Do you want to save the new test.")) return;
    runOr(fittingWindowHooks().searchClient, "The record search");
  } catch (const std::exception& e) {
    fittingErrorBox("DSLSearchClient_Error: ", e, false);
  }
}

void DSLCreateNewClient() {
  try {
    if (!askToSaveSession("Do you want to save the new test.")) return;
    runOr(fittingWindowHooks().createClient, "The office records window");
  } catch (const std::exception& e) {
    fittingErrorBox("DSLCreateNewClient_Err: ", e, false);
  }
}

// Reads the controls into the state before asking, so the question and a save that follows work
// from what is on the window. True means the window may close.
bool DSLMayLeaveWindow() {
  getDSLNALFormControlsState();
  return askToSaveSession("Do you want to save the new test.");
}

// Does not unload anything itself: the hook closes the window, and without a hook an allowed exit
// has no effect.
void DSLExitTest() {
  if (!DSLMayLeaveWindow()) return;
  if (fittingWindowHooks().closeWindow) fittingWindowHooks().closeWindow();
}

void DSL_ShowPrintWindow() {
  // The pages print what the Info screen's boxes show, and the targets
  // worked out with it.
  if (!fittingValuesStand("Nothing is printed")) return;
  // Recalculates only when a box really gave a new value; otherwise the targets already fit the
  // boxes.
  if (takeDerivationBoxes(false)) DSL_Refresh();
  // The page on view decides which print window opens: 7, 5 and 2 count as NAL, any other as DSL.
  // The Audiometry and Info screens, pages 3 and 1, therefore print DSL.
  const int page = fittingWindowModel().SSTab1;
  const bool nal = page == 7 || page == 5 || page == 2;
  // The pages read the targets the window holds: none emptied by a refusal.
  targetsFollowLevels(nal ? TargetFamily::Nal : TargetFamily::Dsl);
  if (fittingWindowHooks().openPrint) fittingWindowHooks().openPrint(nal);
  else showNotInstalled(nal ? "The NAL print window" : "The DSL print window");
}

void openDSLHelp() {
  if (fittingWindowHooks().openHelp) fittingWindowHooks().openHelp();
}

// ---- instrument checks -----------------------------------------------------------

InstrumentCheckResult& instrumentCheckResult() {
  // One record for the whole program run. The checks fill it, and the status bar and the
  // dispatcher's boxes read it, so each half keeps its last result until that port is checked
  // again.
  static InstrumentCheckResult result;
  return result;
}

namespace {

// Closes and reopens the port, then looks for the instrument. Either way the outcome goes into
// linkState first and is copied from there, so the result record and the link state agree. A port
// that cannot be opened gives model -1 and a message, not an exception.
void checkFittingAnalyzerPort() {
  InstrumentCheckResult& r = instrumentCheckResult();
  const auto port = static_cast<std::int16_t>(shellState().analyzerPortIndex);
  closeCommPort(port);
  if (openInstrumentPort(port, 0) != 0) {
    linkState().analyzerPortModel = -1;
    linkState().analyzerPortMessage = "Communication port cannot be opened.";
  } else {
    FindInstrument();
  }
  r.analyzerPortModel = linkState().analyzerPortModel;
  r.analyzerStatusText = linkState().analyzerPortMessage;
}

// The same steps for the audiometer's port, kept in the audiometer fields so that neither check
// overwrites the other's result.
void checkFittingAudiometerPort() {
  InstrumentCheckResult& r = instrumentCheckResult();
  const auto port = static_cast<std::int16_t>(shellState().audiometerPortIndex);
  closeCommPort(port);
  if (openInstrumentPort(port, 0) != 0) {
    linkState().audiometerPortModel = -1;
    linkState().audiometerPortMessage = "Communication port cannot be opened.";
  } else {
    findAudiometerPortInstrument();
  }
  r.audiometerPortModel = linkState().audiometerPortModel;
  r.audiometerStatusText = linkState().audiometerPortMessage;
}

}  // namespace

// Checks the analyzer, then the audiometer; a port that will not open does not stop the second
// check. The status texts are written only after both, so an exception in either leaves the status
// bar as it was.
void DSLCheckInstruments() {
  try {
    HourglassScope busy;
    checkFittingAnalyzerPort();
    checkFittingAudiometerPort();
    FittingWindowModel& w = fittingWindowModel();
    w.StatusBar2[1] = instrumentCheckResult().audiometerStatusText;
    w.StatusBar2[2] = instrumentCheckResult().analyzerStatusText;
  } catch (const std::exception& e) {
    clearMousePointers();
    const FittingError error = fittingError(e);
    fittingBox("DSLCheckInstruments_Error: " + std::to_string(error.number) + ". " + error.description);
  }
}

// Checks one port and touches only status text 2; DSLCheckAudiometer does the same for its port
// with text 1. The dispatcher uses these two when the automatic baud search is off.
void DSLCheckAnalyzer() {
  try {
    HourglassScope busy;
    checkFittingAnalyzerPort();
    fittingWindowModel().StatusBar2[2] = instrumentCheckResult().analyzerStatusText;
  } catch (const std::exception& e) {
    clearMousePointers();
    const FittingError error = fittingError(e);
    messageBox("DSLCheckAnalyzer_Error: " + std::to_string(error.number) + ". " + error.description, BoxStyle(),
               "Orvalis");
  }
}

void DSLCheckAudiometer() {
  try {
    HourglassScope busy;
    checkFittingAudiometerPort();
    fittingWindowModel().StatusBar2[1] = instrumentCheckResult().audiometerStatusText;
  } catch (const std::exception& e) {
    clearMousePointers();
    const FittingError error = fittingError(e);
    messageBox("DSLCheckAudiometer_Error: " + std::to_string(error.number) + ". " + error.description, BoxStyle(),
               "Orvalis");
  }
}

// ---- the dispatcher ------------------------------------------------------------

void DSL_RunCommand(const std::string& given) {
  // The word is lowered once, so callers may write commands in any case; every word compared below
  // must therefore be in small letters.
  const std::string word = names::lowerName(given);
  FittingWindowModel& w = fittingWindowModel();
  // Taken before any command runs, so the delete and clear commands act on the page that was on
  // view when the command came.
  const auto tab = static_cast<std::int16_t>(w.SSTab1);
  FittingWindowHooks& hooks = fittingWindowHooks();
  // Brings up the screen the colours belong to and shows it before the colour window opens. The
  // page and item pairs must match kScreens: page 4 goes with item 2.
  auto colours = [&](int page, int item) {
    showScreen(item);
    w.SSTab1 = page;
    showModel();
    if (hooks.openColours) hooks.openColours(page);
  };
  if (word == "right") DSL_ChangeEar(1);
  else if (word == "left") DSL_ChangeEar(2);
  else if (word == "delcurve") DSL_DeleteCurrentCurve(tab);
  else if (word == "delcurves") DSL_DeleteCurves(tab);
  else if (word == "cleargraph") DSL_ClearGraph(tab);
  else if (word == "copyear") DSL_CopyToOtherEar();
  else if (word == "crvassesscolor") colours(3, 1);
  else if (word == "crvmlevelcolor") colours(4, 2);
  else if (word == "crvnalcolor") colours(5, 3);
  else if (word == "new") DSLCreateNewTest();
  else if (word == "newempty") DSLCreateNewEmptyTest();
  else if (word == "open") DSL_OpenClientTests(fittingState().DSLClient.CliCode);
  else if (word == "save") DSL_Test_Save();
  else if (word == "saveasnew") DSL_Test_SaveAsNew();
  else if (word == "refresh") DSL_Refresh();
  else if (word == "search") DSLSearchClient();
  else if (word == "print") DSL_ShowPrintWindow();
  else if (word == "exit") DSLExitTest();
  else if (word == "checkcommunication") {
    // The check returns nothing, so the box takes both texts from the shared result record after
    // it has run.
    DSLCheckInstruments();
    messageBox("Analyzer: " + instrumentCheckResult().analyzerStatusText + ". " +
               "Audiometer: " + instrumentCheckResult().audiometerStatusText);
  } else if (word == "checkanalyzercommunication") {
    // With the automatic search on, checkAnalyzerConnection takes over the command and no box is
    // shown from here. Otherwise the plain check runs and its text is shown. The audiometer branch
    // works the same way.
    if (shellTables().autoBaudSearch) {
      checkAnalyzerConnection();
    } else {
      DSLCheckAnalyzer();
      messageBox("Analyzer: " + instrumentCheckResult().analyzerStatusText + ". ", BoxStyle(), "Orvalis");
    }
  } else if (word == "checkaudiometercommunication") {
    if (shellTables().autoBaudSearch) {
      checkAudiometerConnection();
    } else {
      DSLCheckAudiometer();
      messageBox("Audiometer: " + instrumentCheckResult().audiometerStatusText + ". ", BoxStyle(), "Orvalis");
    }
  } else if (word == "help") {
    // The tool bar's Help button opens the same help as the menu.
    openDSLHelp();
  } else {
    // An unknown word leaves before the model is shown again, so it has no effect at all.
    return;
  }
  // Reached after every known word, including a command the user cancelled, so changes the
  // handlers made to the model reach the window without each one showing it.
  showModel();
}

// ---- ears ----------------------------------------------------------------------

void DSL_ChangeEar(std::int32_t ear) {
  // The ear on view keeps what was typed outside a field until it is mended:
  // the other ear's values would take its place unseen.
  if (!fittingValuesStand("The ear is not changed", FittingEarsRead::Shown)) return;
  // The order matters: the ear being left is read, checked and written to the test first, and only
  // then does DSLCurrentEar change. If the number changed earlier, the boxes' values would be
  // taken for the other ear's.
  try {
    HourglassScope busy;
    getDSLNALFormControlsState();
    DSL_ValidateAllData();
    DSL_WriteToTest();
    session().DSLCurrentEar = ear;
    // The ear's own colours before anything of it is drawn: its threshold
    // line is never drawn in the other ear's colour.
    getDSLCurveColors();
    // The filter comes from the new ear's own record and is set before the controls are filled and
    // the calculations run.
    changeDSLSignalFilter(ear, fittingState().earRecord(ear).dslsignalFilter);
    SetDSLNALFormControlsState();
    // Calculated before the drawing below, so the curves come from the new ear's values.
    MakeDSLDLLCalls32();
    DSL_DrawCurves();
    DSL_DisplayCurrentEar();
    // The NAL side follows last: its current ear is set before the optional NAL steps run, so that
    // they work on the same ear as the DSL side.
    session().NALCurrentEar = ear;
    DslRefreshSteps& steps = dslRefreshSteps();
    if (steps.nalParameterUpdate) steps.nalParameterUpdate();
    if (steps.refreshNalCurves) steps.refreshNalCurves();
  } catch (const std::exception& e) {
    clearMousePointers();
    const FittingError error = fittingError(e);
    fittingBox("DSL_ChangeEar_Error: " + error.description + ". " + std::to_string(error.number));
  }
}

// Rebuilds the whole view for the session's ear without storing anything first. A caller that
// changes ears must already have saved what was typed, as DSL_ChangeEar does.
void DSL_DisplayCurrentEar() {
  FittingSession& s = session();
  // Any value other than 1 becomes 2, so a 0 shows ear 2. The NAL ear is then set from this
  // corrected value, as it serves as an index just below.
  if (s.DSLCurrentEar != 1) s.DSLCurrentEar = 2;
  s.NALCurrentEar = s.DSLCurrentEar;
  changeDSLSignalFilter(s.DSLCurrentEar, fittingState().currentEarRecord().dslsignalFilter);
  changeNALSignalFilter(s.NALCurrentEar, fittingState().nal.NALCrvSignalOutputType[static_cast<std::size_t>(s.NALCurrentEar)]);
  SetDSLNALFormControlsState();
  // The form is cleared before header, grids and curves are filled again, so nothing of the ear
  // shown before stays behind. Drawing comes last, once the curves to show have been selected.
  DSL_ClearForm();
  DSL_ShowTestHeader();
  DSL_ShowEarAndClient();
  DSL_CLSCurves();
  DSL_FillGrids();
  if (dslRefreshSteps().changeTitles) dslRefreshSteps().changeTitles();
  DSL_SelectCurvesToDisplay();
  DSL_DrawCurves();
}

}  // namespace orvalis

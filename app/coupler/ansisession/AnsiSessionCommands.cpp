// The session window's commands and option handlers, over its plain model.
#include <exception>

#include "ansisession/AnsiLeveling.h"
#include "ansisession/AnsiMeasurement.h"
#include "ansisession/AnsiSessionScreen.h"
#include "ansisession/AnsiSessionStore.h"
#include "coupler/CouplerTestState.h"
#include "link/AnalyzerInformation.h"
#include "link/AnalyzerStateProtocol.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "shell/LeavingQuestion.h"
#include "shell/MessageBox.h"
#include "shell/SettingsReaders.h"
#include "shell/ShellState.h"
#include "shell/graph/GraphModels.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "textcase/NameCase.h"

namespace orvalis::ansi {

namespace {

void redraw(AnsiSessionScreen& screen) {
  if (screen.redraw) screen.redraw();
  else displayANSITest(screen, nullptr, nullptr);
}

// The result fetch and the clearing redraw this window.
void bindDisplay(AnsiSessionScreen& screen) {
  ansiSessionHooks().displayANSITest = [&screen] { redraw(screen); };
  ansiSessionHooks().displayANSISession = [&screen] { redraw(screen); };
  ansiSessionDisplayOwner() = &screen;
}

// Pops on every way out what the command pushed.
class BusyScope {
 public:
  BusyScope() { pushHourglassPointer(); }
  ~BusyScope() { popMousePointer(); }
};

bool analyzerFound() {
  const int model = identifySessionAnalyzer();
  if (saidAudiometerOnAnalyzerPort(static_cast<InstrumentModelCode>(model))) return false;
  if (model != modelNone) return true;
  messageBox("Analyzer can not be found on COM Port " + std::to_string(shellState().analyzerPortIndex + 1) + ". " +
                 "Please check  the 'Yarvix Communication Setup'",
             BoxStyle(), "Measurements");
  return false;
}

// What is typed in the settings window belongs to the session before a
// command stores it or leaves it: applied as the window's closing applies
// it (a changed setting that shapes the measurement asks first), the window
// staying open. False when the person kept things as they were (Cancel).
bool settleSettingsWindow(AnsiSessionScreen& screen) { return !screen.settleSettings || screen.settleSettings(); }

// The session is left: the settings window, already applied, goes with it.
void closeSettingsWindow(AnsiSessionScreen& screen) {
  if (screen.closeSettings) screen.closeSettings();
}

// Every save of the session (Save, Save As New, a Yes to a question that
// offers one) takes in the settings window's typing first, so that what
// was typed there is stored. A changed setting that shapes the measurement
// asked there whether to save the measurements before clearing them: that
// answer stands for the save, and nothing is left to store. False when
// nothing was stored and the session stays as it was: a Yes goes on only
// when the test was written, and a failed save keeps the work where it is.
bool saveWithTheSettings(AnsiSessionScreen& screen, bool asNew = false) {
  const bool held = holdsMeasurement(ansiSession().measured());
  const std::int32_t before = ansiSession().sessionStatus;
  // Save As New adds a test whichever save stores it, the Yes of the
  // settings window's clear question too (an unchanged stored test would
  // otherwise be "already stored" there).
  if (asNew) ansiSession().sessionStatus = 1;
  if (!settleSettingsWindow(screen)) {
    ansiSession().sessionStatus = before;
    return false;
  }
  if (held && !holdsMeasurement(ansiSession().measured())) return true;
  if (saveScreenSession(screen)) return true;
  ansiSession().sessionStatus = before;
  return false;
}

// The session window's question on its ways out: a result never stored is
// a new test; a stored test (opened, or saved in this window) whose note,
// operator or result was changed since has changes.
LeavingQuestion sessionQuestion(const char* newTest, const char* title) {
  return {newTest, "Do you want to save the changes to the current session? ", BoxButtons::YesNoCancel, title};
}

}  // namespace

bool changeSessionOption(AnsiSessionScreen& screen, SessionOption option, int value) {
  if (graphEventFlags().suppressControlEvents) return false;
  bindDisplay(screen);
  AnsiSession& s = ansiSession();
  // What waits in the settings window comes first: a change there that
  // shapes the measurement asks its own clear question, and once answered
  // no measurement is left for a second one about this click.
  if (!settleSettingsWindow(screen)) {
    modifyANSIScreen(screen);
    redraw(screen);
    return false;
  }
  bool go = true;
  // A screen the analyzer gave nothing loses nothing: it is cleared without
  // a question it could not answer with a save.
  if (!s.measurementsCleared && !holdsMeasurement(s.measured())) {
    deleteANSITest(true);
  } else if (!s.measurementsCleared) {
    const BoxAnswer answer = messageBox(
        "Changing this setting will clear the ANSI test screen. Do you want to save the current measurements?",
        BoxStyle(BoxButtons::YesNoCancel));
    if (answer == BoxAnswer::No) deleteANSITest(true);
    else if (answer == BoxAnswer::Yes) go = saveWithTheSettings(screen) && (deleteANSITest(true), true);
    else go = false;
  }
  if (go) {
    switch (option) {
      case SessionOption::AnsiType: s.ansiType = value + 1; break;
      case SessionOption::AidType: {
        static constexpr int laterEditions[] = {6, 7, 1, 2};
        static constexpr int edition2003[] = {7, 7, 1, 2};
        if (value >= 0 && value < 4) s.aidType = s.ansiType == ansi2003 ? edition2003[value] : laterEditions[value];
        break;
      }
      case SessionOption::HfaSelection:
        if (value >= 1 && value <= 6) s.hfaSelection = value;
        break;
      case SessionOption::Telecoil: s.telecoil = value != 0; break;
      case SessionOption::Battery: s.battery = value != 0; break;
    }
  }
  modifyANSIScreen(screen);
  redraw(screen);
  return go;
}

namespace {

// A Get or Run that reads nothing leaves the session's values as they were,
// and the window says whose they are.
void sayNothingRead(AnsiSessionScreen& screen) {
  ansiSession().shownRun.runFailed();
  redraw(screen);
}

}  // namespace

void getANSIMeasurement(AnsiSessionScreen& screen) {
  if (measuringWindowOpen()) return;
  bindDisplay(screen);
  BusyScope busy;
  try {
    if (!analyzerFound()) return sayNothingRead(screen);
    screen.sessionChanged = true;
    getANSITestNew();
  } catch (const std::exception& e) {
    showErrorMessage("getANSIMeasurement_ERR: ", ErrorInfo::from(e), false);
  }
}

void runANSIMeasurement(AnsiSessionScreen& screen) {
  if (measuringWindowOpen()) return;
  bindDisplay(screen);
  BusyScope busy;
  // The measuring window, once open, says how its run ended; a Run that
  // never opened it read nothing.
  bool started = false;
  try {
    if (!analyzerFound()) return sayNothingRead(screen);
    screen.sessionChanged = true;
    if (isAnalyzerLeveledANSI()) {
      started = startANSITest();
    } else {
      const BoxAnswer answer =
          messageBox("Analyzer is not leveled! Do you want to level the analyzer before starting the measurements?",
                     BoxStyle(BoxButtons::YesNoCancel), "Warning");
      if (answer == BoxAnswer::No) {
        started = startANSITest();
      } else if (answer == BoxAnswer::Yes) {
        if (LevelAnalyzerQuietANSI()) {
          if (messageBox("Analyzer has been leveled! Press 'OK' when you are ready to perform the measurement",
                         BoxStyle(BoxButtons::OKCancel), "Warning") == BoxAnswer::OK)
            started = startANSITest();
        } else if (messageBox("Analyzer is still not leveled! Do you want to continue the measurements?",
                              BoxStyle(BoxButtons::YesNo), "Warning") == BoxAnswer::Yes) {
          started = startANSITest();
        }
      }
    }
  } catch (const std::exception& e) {
    showErrorMessage("runANSIMeasurement_ERR: ", ErrorInfo::from(e), false);
  }
  if (!started) sayNothingRead(screen);
}

Unsaved unsavedSession(const AnsiSessionScreen& screen) {
  const AnsiSession& s = ansiSession();
  // One the analyzer gave nothing cannot be saved: nothing to offer.
  if (!holdsMeasurement(s.measured())) return Unsaved::Nothing;
  if (s.sessionStatus == 2 || s.sessionStatus == 3)
    return differsFromStoredTest(s) ? Unsaved::Changes : Unsaved::Nothing;
  return screen.sessionChanged ? Unsaved::NewRecord : Unsaved::Nothing;
}

bool createNEWANSITest(AnsiSessionScreen& screen) {
  bindDisplay(screen);
  try {
    AnsiSession& s = ansiSession();
    if (!settleSettingsWindow(screen)) return false;
    const char* newTest = s.sessionStatus == 1 ? "This will erase your current work, do you want to save the current session? "
                                               : "Do you want to save the changes to the current session? ";
    if (!mayLeave(unsavedSession(screen), sessionQuestion(newTest, ""), [&] { return saveWithTheSettings(screen); }))
      return false;
    closeSettingsWindow(screen);
    s.sessionStatus = 0;
    s.couplerTestIsNew = true;
    s.couplerTestSavedFlag = false;
    initializeALLANSIMeasurementData();
    redraw(screen);
    return true;
  } catch (const std::exception& e) {
    showErrorMessage("createNEWANSITest: ", ErrorInfo::from(e), false);
    return false;
  }
}

// A written test leaves nothing unsaved: New after Save asks nothing and
// stores no second copy.
bool saveScreenSession(AnsiSessionScreen& screen) {
  if (!saveANSISession()) return false;
  screen.sessionChanged = false;
  return true;
}

bool queryCloseSession(AnsiSessionScreen& screen) {
  if (!settleSettingsWindow(screen)) return false;
  if (!mayLeave(unsavedSession(screen), sessionQuestion("Do you want to save the new test?", "Save Session"),
                [&] { return saveWithTheSettings(screen); }))
    return false;
  closeSettingsWindow(screen);
  return true;
}

bool runSessionCommand(AnsiSessionScreen& screen, const std::string& key) {
  const std::string k = names::lowerName(key);
  if (k == "settings") {
    if (screen.openSettings) screen.openSettings();
  } else if (k == "checkanalyzercommunication") {
    try {
      if (readAutoBaudSearch()) {
        checkAnalyzerConnection();
      } else {
        checkAnalyzerModelANSI();
        messageBox("Analyzer: " + linkState().analyzerPortMessage + ". ", BoxStyle(), shellState().productName);
      }
    } catch (const std::exception&) {
    }
  } else if (k == "new") {
    createNEWANSITest(screen);
  } else if (k == "print") {
    // A session the analyzer gave nothing is no test to print: a page of it
    // would read as a test measured.
    if (!holdsMeasurement(ansiSession().measured()))
      messageBox(kNothingMeasuredToPrintText, BoxStyle(), "Print");
    else if (screen.print)
      screen.print();
  } else if (k == "save" || k == "saveasnew") {
    if (saveWithTheSettings(screen, k == "saveasnew")) redraw(screen);
  } else {
    return false;
  }
  return true;
}

}  // namespace orvalis::ansi

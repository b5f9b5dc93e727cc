#include "layout/ProgramWindowsWithData.h"

#include <QAbstractButton>
#include <QTimer>

#include "FittingViews.h"
#include "coupler/CouplerTestState.h"
#include "coupler/controlpanel/windows/ControlPanelWindows.h"
#include "shell/ShellState.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/WindowNames.h"
#include "shell/ui/WindowRegistry.h"
#include "shell/windows/FormMain1.h"
#include "testmenu/TestMenuState.h"

namespace orvalis::testing {

namespace {

using roads::RoadOffice;
using ui::findControl;
using ui::windows;

// The window of that name now, or nullptr with `failure` saying which.
QWidget* found(const char* name, std::string& failure) {
  QWidget* window = windows().find(name);
  if (!window) failure = std::string(name) + " did not open";
  return window;
}

// A window as the road leaves it.
DataView asItStands(const std::string& name) {
  return {name, [](QWidget* window, std::string&) { return window; }};
}

// An inner window the window opens by its command `command`.
DataView innerWindow(const std::string& name, const char* command, const char* inner) {
  return {name, [command, inner](QWidget* window, std::string& failure) -> QWidget* {
            if (!roads::trigger(window, command)) {
              failure = std::string("no ") + command;
              return nullptr;
            }
            return found(inner, failure);
          }};
}

// A new test of the office's aid from the test menu's aid tab, by the
// launcher's item (1 based), in the window `name`.
QWidget* newAidTestIn(const RoadOffice& office, int item, const char* name, std::string& failure) {
  if (!roads::openTestMenuOnAid(office)) {
    failure = "the test menu did not open on the aid";
    return nullptr;
  }
  if (!roads::newAidTest(item)) {
    failure = "the launcher did not open";
    return nullptr;
  }
  return found(name, failure);
}

// A new test of the office's client from the test menu's client tab, by
// the client tests window's item.
QWidget* newClientTestIn(const RoadOffice& office, const char* item, const char* name, std::string& failure) {
  if (!roads::openTestMenuOnClient(office) || !roads::newClientTest(item)) {
    failure = std::string("no new client test by ") + item;
    return nullptr;
  }
  return found(name, failure);
}

// A new audiogram of the office's client, once the window has settled on its
// audiograms (it turns to them by itself half a second after it opens).
QWidget* newAudiogram(const RoadOffice& office, std::string& failure) {
  QWidget* audiogram = newClientTestIn(office, "mnuAudio", ui::kAudiogramWindow, failure);
  if (!audiogram) return nullptr;
  auto* settling = audiogram->findChild<QTimer*>("Timer1");
  if (settling && !roads::waitUntil([settling] { return !settling->isActive(); })) {
    failure = "the audiogram window never settled";
    return nullptr;
  }
  return audiogram;
}

// A coupler test run on the analyzer by the window's Run, captured.
QWidget* capturedIn(const RoadOffice& office, int item, const char* name, std::string& failure) {
  QWidget* window = newAidTestIn(office, item, name, failure);
  if (!window) return nullptr;
  if (!roads::trigger(window, "mnuRun") || !couplerTestState().testCapturedFlag) {
    failure = std::string(name) + "'s Run captured no test";
    return nullptr;
  }
  return window;
}

}  // namespace

int analyzerComNumber() { return shellState().analyzerPortIndex + 1; }

std::unique_ptr<RoadInstrument> instrumentOf(const ProgramWindowWithData& w, const char* program) {
  if (w.instrument.empty()) return nullptr;
  return std::make_unique<RoadInstrument>(program, analyzerComNumber(), w.instrument, w.instrumentOptions);
}

std::vector<ProgramWindowWithData> everyProgramWindowWithData() {
  std::vector<ProgramWindowWithData> all;

  // The fitting window with a new test of the client whose audiogram the
  // audiogram window took: each ear in each view.
  ProgramWindowWithData fitting{
      ui::kFittingWindow, "with a new test of the client's audiogram", "", {},
      [](const RoadOffice& office, std::string& failure) -> QWidget* {
        QWidget* audiogram = newAudiogram(office, failure);
        if (!audiogram) return nullptr;
        if (!roads::typeThresholdsOfBothEars(audiogram) || !roads::trigger(audiogram, "mnuaudsave")) {
          failure = "the audiogram was not typed and saved";
          return nullptr;
        }
        roads::trigger(audiogram, "Mnuaudexit");
        if (QWidget* chooser = windows().find("NewCliTestFrm")) chooser->close();
        if (!roads::newClientTest("mnuDSL")) {
          failure = "no new fitting test";
          return nullptr;
        }
        return found(ui::kFittingWindow, failure);
      },
      {}};
  for (int ear : {1, 2})
    for (const FittingView& v : kFittingViews)
      fitting.views.push_back({std::string(ear == 1 ? "right" : "left") + " ear, " + v.name,
                               [ear, v](QWidget* window, std::string& failure) -> QWidget* {
                                 failure = switchFittingView(window, ear, v);
                                 return failure.empty() ? window : nullptr;
                               }});
  all.push_back(std::move(fitting));

  // The fitting window's measurement windows of a new test.
  all.push_back({"FrmRECD", "of a new fitting test", "KL82", {},
                 [](const RoadOffice& office, std::string& failure) -> QWidget* {
                   QWidget* recd = roads::openRecdOfANewFittingTest(office);
                   if (!recd) failure = "the RECD window did not open";
                   return recd;
                 },
                 {}});

  all.push_back({"DSLREDDForm", "of a new fitting test", "KL82", {},
                 [](const RoadOffice& office, std::string& failure) -> QWidget* {
                   QWidget* fitting = roads::newFittingTestOnScreen(office, 1);
                   if (!fitting || !roads::click(fitting, "SSCommand7")) {
                     failure = "no Get REDD on a new fitting test";
                     return nullptr;
                   }
                   return found("DSLREDDForm", failure);
                 },
                 {}});

  // The open-test lists of a client with a stored test, from the windows'
  // own Open.
  all.push_back({"DSLOpenTest", "with the client's stored fitting test", "", {},
                 [](const RoadOffice& office, std::string& failure) -> QWidget* {
                   QWidget* fitting = newClientTestIn(office, "mnuDSL", ui::kFittingWindow, failure);
                   if (!fitting || !roads::trigger(fitting, "mnuSave") || !roads::trigger(fitting, "mnuOpen")) {
                     failure = "no stored fitting test to open";
                     return nullptr;
                   }
                   return found("DSLOpenTest", failure);
                 },
                 {}});
  all.push_back({"AudOpenTest", "with the client's stored audiogram", "", {},
                 [](const RoadOffice& office, std::string& failure) -> QWidget* {
                   QWidget* audiogram = newAudiogram(office, failure);
                   if (!audiogram || !roads::typeThresholdsOfBothEars(audiogram) ||
                       !roads::trigger(audiogram, "mnuaudsave") || !roads::trigger(audiogram, "mnuOpen")) {
                     failure = "no stored audiogram to open";
                     return nullptr;
                   }
                   return found("AudOpenTest", failure);
                 },
                 {}});

  // The audiogram window with the thresholds of both ears typed.
  all.push_back({ui::kAudiogramWindow, "with the thresholds of both ears typed", "", {},
                 [](const RoadOffice& office, std::string& failure) -> QWidget* {
                   QWidget* audiogram = newAudiogram(office, failure);
                   if (audiogram && !roads::typeThresholdsOfBothEars(audiogram)) {
                     failure = "the thresholds were not typed";
                     return nullptr;
                   }
                   return audiogram;
                 },
                 {}});

  // The response window with the analyzer's curves.
  all.push_back({ui::kResponseCurvesWindow, "with the analyzer's curves", "KL82", {},
                 [](const RoadOffice& office, std::string& failure) -> QWidget* {
                   QWidget* window = newAidTestIn(office, 1, ui::kResponseCurvesWindow, failure);
                   if (!window) return nullptr;
                   auto* first = findControl<QAbstractButton>(window, "CrLbl1(0)");
                   if (!roads::trigger(window, "mnuGetCurves") || !first || first->text() == "<Empty>") {
                     failure = "Get Curves read no curve";
                     return nullptr;
                   }
                   return window;
                 },
                 {}});

  // Window I with an IEC test captured, and its test data.
  all.push_back({ui::kCouplerTestWindow, "with an IEC test captured", "KL86", {},
                 [](const RoadOffice& office, std::string& failure) {
                   return capturedIn(office, 6, ui::kCouplerTestWindow, failure);
                 },
                 {asItStands("as captured"), innerWindow("its test data", "mnuData1", "ujoremhit")}});

  // The ANSI S3.42-1992 window after its run.
  all.push_back({"FrmAnsi92", "with its run on the analyzer", "KL86", {},
                 [](const RoadOffice& office, std::string& failure) -> QWidget* {
                   QWidget* window = newAidTestIn(office, 3, "FrmAnsi92", failure);
                   if (window && !roads::trigger(window, "mnuRun")) {
                     failure = "no Run";
                     return nullptr;
                   }
                   return window;
                 },
                 {}});

  // The coupler directional window with the polar test a Q5K holds.
  all.push_back({"CouplerDirectionalForm", "with the polar test the analyzer holds", "Q5K", {},
                 [](const RoadOffice& office, std::string& failure) -> QWidget* {
                   QWidget* window = newAidTestIn(office, 10, "CouplerDirectionalForm", failure);
                   if (window && !roads::trigger(window, "mnuGetTest")) {
                     failure = "no Get Test";
                     return nullptr;
                   }
                   return window;
                 },
                 {}});

  // The ANSI session window on the aid's session, before its run.
  all.push_back({"NewANSIForm", "with the aid's session", "", {},
                 [](const RoadOffice& office, std::string& failure) {
                   return newAidTestIn(office, 4, "NewANSIForm", failure);
                 },
                 {}});

  // Window II with the ANSI S3.22-1996 test the analyzer holds.
  all.push_back({"Ansi96_2", "with the ANSI S3.22-1996 test the analyzer holds", "KL82", {},
                 [](const RoadOffice& office, std::string& failure) -> QWidget* {
                   if (roads::runAnsi96Road(office, failure) <= 0) return nullptr;
                   QWidget* window = found(ui::kCouplerTestWindow, failure);
                   if (!window || !roads::trigger(window, "mnuData2")) return nullptr;
                   return found("Ansi96_2", failure);
                 },
                 {}});

  // The control panel with a KL82 under it and a curve measured: the front
  // panel and the graph, then the curve data in front.
  all.push_back({"CPanelMDI", "with a KL82 and a curve measured", "KL82", {},
                 [](const RoadOffice& office, std::string& failure) -> QWidget* {
                   if (!roads::openTestMenuOnAid(office)) {
                     failure = "the test menu did not open on the aid";
                     return nullptr;
                   }
                   auto* frame = dynamic_cast<ui::CPanelMDI*>(roads::openControlPanelOnNewAidTest());
                   if (!frame) {
                     failure = "the control panel did not open";
                     return nullptr;
                   }
                   auto* startStop = findControl<QAbstractButton>(frame, "CmdStart");
                   const auto ticked = [frame] {
                     for (const auto& box : frame->panel().crLbl1)
                       if (box.ticked) return true;
                     return false;
                   };
                   startStop->click();
                   if (!roads::waitUntil(ticked)) {
                     failure = "START measured no curve";
                     return nullptr;
                   }
                   startStop->click();
                   if (!roads::waitUntil([startStop] { return startStop->text() == "START"; })) {
                     failure = "STOP did not end the measurement";
                     return nullptr;
                   }
                   return frame;
                 },
                 {asItStands("its front panel and graph"),
                  {"its curve data", [](QWidget* frame, std::string& failure) -> QWidget* {
                     if (!roads::trigger(frame, "mnu_OpenData")) failure = "no Show Data";
                     return failure.empty() ? frame : nullptr;
                   }}}});

  // Every road starts where a person starts: at the main menu (loaded again
  // where a walk closed every window after the one before), with no port
  // left open to the instrument an earlier road ran.
  for (ProgramWindowWithData& w : all)
    w.open = [open = std::move(w.open)](const RoadOffice& office, std::string& failure) -> QWidget* {
      roads::freshTestMenuAndLink();
      windows().show(ui::kMainMenuWindow);
      roads::letEventsRun();
      return open(office, failure);
    };
  return all;
}

}  // namespace orvalis::testing

#include "coupler/ansi87/CouplerWindowState.h"

#include <exception>

#include "coupler/ansi87/Ansi87Store.h"
#include "db/OfficeDatabaseFile.h"
#include "testmenu/TestMenuState.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/colours/CurveColours.h"
#include "shell/graph/CurveGraph.h"
#include "coupler/TestGrids.h"
#include "shell/MessageBox.h"
#include "link/AnalyzerInformation.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/helpers/ErrorBox.h"
#include "coupler/ansi96/Ansi96Store.h"
#include "coupler/iecjis/IecJisStore.h"

namespace orvalis::ansi87 {

// The common headings go in first and the setup for the kind runs after them. The third curve box
// is hidden for ANSI 87 and ACIC and shown for IEC and JIS; other kinds, ANSI 96 among them, leave
// it as it was.
void layoutTestWindow(CouplerTestWindowModel& w, std::int32_t kind) {
  w.grid1.setTextMatrix(0, 0, "F1 (Hz)");
  w.grid1.setTextMatrix(0, 1, "F2 (Hz)");
  w.grid2.setTextMatrix(0, 0, "THD (%)");
  w.grid2.setTextMatrix(0, 1, "Dist Frq (Hz)");
  w.grid2.setTextMatrix(0, 2, "Src (dB SPL)");
  if (kind == testStateAnsi87 || kind == testStateAnsi96 || kind == testStateAcic) setupAnsi87Grids(w, kind);
  else if (kind == testStateIec || kind == testStateJis) setupIecJisGrids(w, kind);
  if (kind == testStateAnsi87 || kind == testStateAcic) w.chkCurve[2].visible = false;
  else if (kind == testStateIec || kind == testStateJis) w.chkCurve[2].visible = true;
}

// Built on the first call and kept until the program ends, so callers in different places work on
// the same object through the reference.
CouplerWindows& couplerWindows() {
  static CouplerWindows windows;
  return windows;
}

void resetCouplerWindows() {
  CouplerWindows& cw = couplerWindows();
  // The assignment below puts every field back to its default, so the saved flag is carried across
  // by hand. Assigning in place also keeps references to the object itself valid.
  const bool saved = cw.testSavedFlag;
  cw = CouplerWindows{};
  cw.testSavedFlag = saved;
  cw.testWindow.caption = "Orvalis -  Ansi 87 Test";
  cw.testWindow.boxes["HTType"] = "ANSI s3.22  87";
  cw.testWindow.label2[4] = "ANSI 87 Test Curves";
  cw.dataWindow.caption = "Orvalis - Ansi 87, Test Data";
  // The test-data window's load: its grids for the test kind, the curve buffers empty.
  FLoad1ujoremhit(cw.dataWindow, couplerTestState().tables, couplerTestState().testState);
}

// runCouplerSave refuses a new test unless testCapturedFlag is set, so both flags go up together.
// One clock reading serves the run and the boxes; startNewTestRow later takes its stamp from
// shownRun.
void takeCapturedTest(CouplerWindows& cw, std::int32_t kind) {
  CouplerTestState& state = couplerTestState();
  cw.shownKind = kind;
  cw.testSavedFlag = false;
  state.newTestFlag = true;
  state.testCapturedFlag = true;
  const LocalDateTime now = programClock().now();
  cw.shownRun.captured(now);
  cw.testWindow.boxes["HDate"] = generalDateText(now);
  cw.testWindow.boxes["HTime"] = generalTimeText(now);
}

std::string failedRunNoticeOfWindowI() {
  CouplerWindows& cw = couplerWindows();
  // The window counts as showing a test when one is captured or when one is stored; an opened test
  // has no captured flag and is recognised by its code.
  const bool showsTest = couplerTestState().testCapturedFlag || cw.storedTestCode.has_value();
  return failedRunNotice(cw.shownRun, showsTest, cw.testWindow.boxes["HDate"], cw.testWindow.boxes["HTime"]);
}

void loadCurveBoxColours() {
  const std::vector<ColourValue> colours = GetCurveColors(5, kScreenCouplerTest);
  auto& boxes = couplerWindows().testWindow.chkCurve;
  // Stops at the shorter of the two lists, so boxes without a matching colour keep the one they
  // have.
  for (std::size_t i = 0; i < boxes.size() && i < colours.size(); ++i) boxes[i].foreColour = colours[i];
}

// Layout and shownKind come before the opening, so an opener finds grids prepared for its kind and
// may then change what it needs.
void FLoad1ujoansi2() {
  CouplerWindows& cw = couplerWindows();
  CouplerTestState& state = couplerTestState();
  try {
    loadCurveBoxColours();
    state.testCapturedFlag = false;
    cw.shownRun.reset();
    for (CurveCheckBox& box : cw.testWindow.chkCurve) box.ticked = false;
    layoutTestWindow(cw.testWindow, state.testState);
    cw.shownKind = state.testState;
    setLevelLabels(cw.testWindow.lblY, cw.testWindow.vsbGraph.value);
    // Dropping the stored code matters most for a new test: left in place, it would still name the
    // previously opened test. Operator and analyzer are emptied for the same reason.
    if (state.newTestFlag) {
      const LocalDateTime now = programClock().now();
      cw.testWindow.boxes["HDate"] = generalDateText(now);
      cw.testWindow.boxes["HTime"] = generalTimeText(now);
      cw.testWindow.boxes["HComment"].clear();
      cw.perCode.reset();
      cw.insCode.reset();
      cw.storedTestCode.reset();
    } else if (state.testState == testStateAnsi87 || state.testState == testStateAcic) {
      // The result is not used, because the opener shows its own message when it fails.
      OPENAnsi87(navigator::testMenuState().currentTestCode);
    } else if (state.testState == testStateAnsi96) {
      ansi96::Ansi96Open(navigator::testMenuState().currentTestCode);
    } else if (state.testState == testStateIec || state.testState == testStateJis) {
      iecjis::OPEN_IEC(navigator::testMenuState().currentTestCode);
    }
  } catch (const std::exception& e) {
    messageBox("FLoad1ujoansi2_Error: " + ErrorInfo::from(e).description + ". " +
               std::to_string(ErrorInfo::from(e).number));
  }
}

void writeCurveParamGrid(int a) {
  // The qualified name reaches the function of the same name in the outer namespace, which takes
  // the window and table explicitly.
  orvalis::writeCurveParamGrid(static_cast<std::int16_t>(a), couplerWindows().dataWindow,
                               couplerTestState().tables.curveInfoTable, 0);
}

// Turns a list position into a curve number, with 1 as the answer for position 0, a negative
// position or one past the end. With three curves listed, position 2 gives curve 3, while -1 and 3
// both give 1.
int selectedCurveOf(int listIndex) {
  const auto& list = couplerWindows().dataWindow.list2;
  if (listIndex >= 1 && listIndex < static_cast<int>(list.size()))
    return list[static_cast<std::size_t>(listIndex)].curveNumber;
  return 1;
}

// An empty result means the test may run. The port check comes first, since the installed-test
// flags say nothing useful when another device is answering. Kinds not listed in the switch give
// no message.
std::optional<std::string> missingInstalledTestMessage(std::int32_t testState, const AnalyzerInfo& info) {
  // An audiometer answering in the analyzer's place has no test installed:
  // the person is told what stands on the port instead.
  if (std::string other = audiometerOnAnalyzerPortText(info.modelCode, shellState().analyzerPortIndex); !other.empty())
    return other;
  switch (testState) {
    case 4: if (!info.ansi87) return "ANSI 87 Test, is not installed in the analyzer."; break;
    case 5: if (!info.ansi92) return "ANSI 92 Test, is not installed in the analyzer."; break;
    case 6:
      if (!info.ansi96) return "ANSI 96 Test, is not installed in the analyzer.";
      // Reached with ANSI 96 installed. One of three things is enough to go on: ANSI 87 installed,
      // a model code other than 0, or a version above 472. Model 0 at version 472 without ANSI 87
      // gets this message; version 473 passes.
      if (!(info.ansi87 || info.modelCode != 0 || info.version > 472))
        return std::string("Please run the ANSI96 test from the analyzer. Use the 'Get Test' button") +
               " to send the test information to Orvalis.";
      break;
    case 7: if (!info.iec) return "IEC Test, is not installed in the analyzer."; break;
    case 8: if (!info.jis) return "JIS Test, is not installed in the analyzer."; break;
    case 13: if (!info.cic) return "CIC Test, is not installed in the analyzer."; break;
    default: break;
  }
  return std::nullopt;
}

// Missing codes are written as empty text, so numbers from an earlier test do not stay on show.
void showTestDataOwners(const TestOwners& owners, std::optional<std::int64_t> aidCode) {
  CouplerWindows& cw = couplerWindows();
  cw.dataStatus1 = owners.clientText;
  cw.dataStatus2 = owners.aidText;
  cw.dataCliNo = owners.clientCode ? std::to_string(*owners.clientCode) : std::string();
  cw.dataAidNo = aidCode ? std::to_string(*aidCode) : std::string();
}

void showWindowIOwners(const TestOwners& owners) {
  CouplerWindows& cw = couplerWindows();
  // Window I has no birth-date or type box; the panels still show both.
  for (const auto& [column, box] : {std::pair{"CliName", "HName"}, std::pair{"CliLastName", "HLName"},
                                    std::pair{"AidModel", "HModel"}, std::pair{"AidSerialNo", "Hserial"}})
    if (const auto it = owners.shown.find(column); it != owners.shown.end()) cw.testWindow.boxes[box] = it->second;
  cw.status1 = owners.clientText;
  cw.status2 = owners.aidText;
  showTestDataOwners(owners, cw.aidCode);
}

void writeStatusBar1() {
  CouplerWindows& cw = couplerWindows();
  // The aid the window was opened for and its owner, written as an opened
  // test of theirs shows them; never the test menu's or the office's row.
  try {
    // Without an aid code nothing is read and the owner texts stay as they are.
    if (cw.aidCode) showWindowIOwners(readAidOwners(*db::currentDatabase(), *cw.aidCode, "Client: ", "Hearing Aid: "));
  } catch (const std::exception& e) {
    messageBox("writeStatusBar1_Error: " + ErrorInfo::from(e).description);
  }
  // Outside the try block, so operator and analyzer are cleared even when reading the owners
  // failed.
  cw.perCode.reset();
  cw.insCode.reset();
}

}  // namespace orvalis::ansi87

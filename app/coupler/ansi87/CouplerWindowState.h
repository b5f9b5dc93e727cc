// Coupler-test window I (`ujoansi2`) and its test-data window (`ujoremhit`)
// as plain state: what their boxes, grids and lists show, the test flags of
// the window, and the routines that lay the windows out for a test kind, fill
// the curve-parameter grid and decide whether Start New Test may run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "link/InstrumentIdentity.h"
#include "coupler/CouplerTestState.h"
#include "coupler/CouplerWindowModels.h"
#include "coupler/ShownRun.h"

namespace orvalis::ansi87 {

struct CouplerWindows {
  CouplerTestWindowModel testWindow;  // ujoansi2: boxes HDate, HTime, HComment, HName, ...
  TestDataWindowModel dataWindow;     // ujoremhit
  std::string dataCliNo, dataAidNo;   // ujoremhit's CliNo and AidNo
  std::string dataStatus1 = "Client: ", dataStatus2 = "Hearing Aid: ";
  std::string status1, status2;       // ujoansi2's StatusBar1 panels
  std::optional<std::int64_t> perCode, insCode;  // operator and analyzer chosen
  // The client and hearing aid the window was opened for.
  std::optional<std::int64_t> clientCode, aidCode;
  // The stored test the window shows (Data1's row); nullopt for a new test.
  std::optional<std::int64_t> storedTestCode;
  // The test shown has been stored.
  bool testSavedFlag = false;
  // The kind of the test the window shows (its load, an opener or a
  // capture sets it); saving follows it, not the program-wide kind.
  std::int32_t shownKind = 0;
  // Window II of an ANSI S3.22-1996 test.
  Ansi96WindowModel window2;
  // When the test shown was measured, and whether the last run failed.
  ShownRun shownRun;
};

CouplerWindows& couplerWindows();

// Fresh models of both windows (their design state).
void resetCouplerWindows();

// The one step every capture of window I ends with: the window now shows a
// new test of `kind` that is not stored, even right after a Save of the test
// it showed before, so Exit asks about it. It was measured now: its date and
// time boxes show so, and its save files it so.
void takeCapturedTest(CouplerWindows& cw, std::int32_t kind);

// The window load: curve boxes unticked, the parameter area laid out for
// `testState`, then an empty new test dated now or the stored test
// `currentTestCode` opened.
void FLoad1ujoansi2();

// Window I's parameter area, grids and curve boxes laid out for `kind`.
void layoutTestWindow(CouplerTestWindowModel& window, std::int32_t kind);

// The curve boxes' colours from the settings ("Test Color Settings"), as the
// load reads them and the colour window writes them.
void loadCurveBoxColours();

// Writes the curve-parameter grid and the 22 parameter boxes of the test-data
// window from the curve information table (curve `a`; all rows).
void writeCurveParamGrid(int a);

// What window I says after a run that measured nothing (ShownRun.h); empty
// while the last run did not fail.
std::string failedRunNoticeOfWindowI();

// The curve the test-data window's list points at (curve 1 without a selection).
int selectedCurveOf(int listIndex);

// Start New Test's installed-test check: the message naming the test to run
// when the analyzer lacks it; nullopt when it may run.
std::optional<std::string> missingInstalledTestMessage(std::int32_t testState, const AnalyzerInfo& info);

struct TestOwners;

// The identification of the client and aid a new test is for, from the aid
// the window was opened for: the name and aid boxes and both status panels
// of window I and of the test-data window.
void writeStatusBar1();

// Window I's name and aid boxes and status panels, and the test-data
// window's, from the test's owners.
void showWindowIOwners(const TestOwners& owners);

// The test-data window's status panels and its client and aid boxes from
// the owners of the test it shows (aid `aidCode`).
void showTestDataOwners(const TestOwners& owners, std::optional<std::int64_t> aidCode);

}  // namespace orvalis::ansi87

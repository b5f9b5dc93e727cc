/*
 * Turns a test kind into a set of print options, then runs the reports those options ask for. The
 * state is filled by loadPrintOptions, its two status texts by fillPrintOptionsStatus, and
 * runPrintOptions reads it back to pick a path by kind. The audiogram goes out through a hook,
 * while the other printable kinds go through PrnTest1 with the test's view.
 */
#include "reports/coupler/PrintOptions.h"

#include "reports/coupler/CurveDataReport.h"
#include "reports/coupler/ReportJob.h"
#include "reports/coupler/TestDataReport.h"
#include "shell/GeneralFormats.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/NotInstalled.h"

namespace orvalis::reports {

bool ioCurveNumbersOption(std::int32_t testState) { return testState == 6; }

bool ioCurveDataOption(std::int32_t testState) {
  switch (testState) {
    // A kind not listed, 0 included, gives true, though runPrintOptions prints only the kinds it
    // names.
    case 1: case 2: case 3: case 10: case 14: return false;
    default: return true;
  }
}

PrintOptionsState loadPrintOptions(std::int32_t testState) {
  PrintOptionsState s;
  s.testState = testState;
  s.options[0] = {testState == 1 ? "Print Audiogram Test" : "Print Test Data", true, true};
  s.options[1] = {"", false, false};
  s.options[2] = {"Print Curve Data", true, true};
  s.options[3] = {"Print I/O curve numbers on graph", ioCurveNumbersOption(testState), ioCurveNumbersOption(testState)};
  // Hidden for every kind, yet its value still counts: PrnTest1 passes it on to decide on the
  // input/output table.
  s.options[4] = {testState == 1 ? "Print SF and Speech Data" : "Print I/O Curve Data", false,
                  ioCurveDataOption(testState)};
  s.frame4Visible = false;
  return s;
}

void fillPrintOptionsStatus(PrintOptionsState& state, const std::optional<std::int64_t>& clientCode,
                            const std::optional<std::int64_t>& aidCode) {
  const std::optional<TestOwner> owner = readTestOwner(clientCode, aidCode);
  std::string client = "Client: ";
  std::string aid = "Hearing Aid: ";
  if (owner) {
    // An absent field is skipped together with its label, so a client with only a last name gets
    // no gap for the first.
    if (owner->firstName) client += " " + *owner->firstName;
    if (owner->lastName) client += " " + *owner->lastName;
    if (owner->birthDate) client += " Birthdate: " + storedDateShown(*owner->birthDate);
    if (owner->aidModel) aid += " Model: " + *owner->aidModel;
    if (owner->aidType) aid += " Type: " + *owner->aidType;
    if (owner->aidSerialNo) aid += " Serial#: " + *owner->aidSerialNo;
  }
  state.status1 = client;
  state.status2 = aid;
}

PrintHooks& printHooks() {
  static PrintHooks hooks;
  return hooks;
}

void PrnTest1(const PrintOptionsState& state, CouplerReportView& view) {
  HourglassScope busy;
  // Set before either report runs, as both are handed this view; the value stays in it afterwards.
  view.ioCurveNumbers = state.options[3].checked;
  if (state.options[0].checked) PrintTestData(view);
  // Option 4 has no effect alone: with option 2 cleared, no input/output table prints.
  if (state.options[2].checked) PrintCurveData(view, state.options[4].checked);
}

void PrnTest2(const PrintOptionsState& state, CouplerReportView& view) { PrnTest1(state, view); }

void runPrintOptions(const PrintOptionsState& state, CouplerReportView* view) {
  SavedReportsNotice oneNotice;
  switch (state.testState) {
    case 1:
      if (printHooks().audiogram)
        printHooks().audiogram(state.options[0].checked, state.options[2].checked);
      else
        showNotInstalled("Printing of audiograms");
      return;
    case 2: case 3: case 10: case 14:
      if (view) PrnTest2(state, *view);
      return;
    case 4: case 5: case 6: case 7: case 8: case 13:
      if (view) PrnTest1(state, *view);
      return;
    default:
      return;  // no report for this kind
  }
}

}  // namespace orvalis::reports

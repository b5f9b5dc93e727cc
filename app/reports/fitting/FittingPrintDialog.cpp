#include "reports/fitting/FittingPrintDialog.h"

#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "reports/fitting/DslReport.h"
#include "reports/fitting/NalReport.h"
#include "shell/MessageBox.h"

namespace orvalis::reports {

FittingPrintDialogLook fittingPrintDialogLook(FittingReportKind kind) {
  if (kind == FittingReportKind::NAL) return {"NALPrintFrm", "Print NAL Test", "Print Test", 5580, 3270};
  return {"DSLPrintFrm", "Print DSL Test", "Print", 5595, 3240};
}

namespace {

std::int32_t windowEar(FittingReportKind kind) {
  const FittingSession& s = fittingState().session;
  return kind == FittingReportKind::NAL ? s.NALCurrentEar : s.DSLCurrentEar;
}

}  // namespace

FittingPrintDialogState loadFittingPrintDialog(FittingReportKind kind) {
  FittingPrintDialogState state;
  state.kind = kind;
  const bool right = windowEar(kind) == 1;
  state.ear = right ? 1 : 2;
  state.SSOption1 = {!right, right};
  state.earLabel = right ? "RIGHT EAR" : "LEFT EAR";
  // The report itself is what a print is for: it is ticked when the dialog
  // opens, so that PRINT prints it at once (with neither ticked, PRINT only
  // asked for a choice). The numeric data page stays the operator's choice.
  state.CrLbl1 = {true, false};
  const FittingWindowModel& w = fittingWindowModel();
  state.panel1 = state.panel1Tip = w.StatusBar1[2];
  state.panel2 = state.panel2Tip = w.StatusBar1[3];
  return state;
}

bool printChosenFittingReports(const FittingPrintDialogState& state) {
  const bool graph = state.CrLbl1[0], numeric = state.CrLbl1[1];
  if (!graph && !numeric) {
    messageBox("Please select one of the Printing Options. ", BoxButtons::OK);
    return false;
  }
  const std::int32_t ear = state.SSOption1[0] ? 2 : 1;
  if ((windowEar(state.kind) == 1) != (ear == 1)) {
    messageBox("The fitting window shows the other ear now. Please print again from the fitting window.",
               BoxButtons::OK);
    return true;
  }
  try {
    if (state.kind == FittingReportKind::NAL) {
      PrintNALTests(ear, graph, numeric);
    } else {
      PrintDSLTests(ear, graph, numeric);
    }
  } catch (const std::exception&) {
    // The reports show their own boxes; the dialog closes all the same.
  }
  return true;
}

}  // namespace orvalis::reports

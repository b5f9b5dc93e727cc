// The print dialogs of the fitting window, `DSLPrintFrm` and `NALPrintFrm`, as
// plain data: one dialog with a short table of differences. Each prints the
// ear the fitting window showed when it opened, the documents ticked.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvalis::reports {

enum class FittingReportKind { DSL, NAL };

struct FittingPrintDialogState {
  FittingReportKind kind = FittingReportKind::DSL;
  // The ear read when the dialog loaded: 1 right, 2 left.
  std::int32_t ear = 1;
  std::string earLabel;  // `Label10(1)`
  // `SSOption1(0)` "Left Ear" and `SSOption1(1)` "Right Ear" (hidden).
  std::array<bool, 2> SSOption1{};
  // `CrLbl1(0)` "Print Test" (ticked on opening) and `CrLbl1(1)` "Print
  // Numeric Data".
  std::array<bool, 2> CrLbl1{};
  // The status bar's two panels (text and tool tip), copied from the fitting
  // window's client line.
  std::string panel1, panel1Tip, panel2, panel2Tip;
};

// The dialog's fixed texts.
struct FittingPrintDialogLook {
  const char* objectName;
  const char* caption;
  const char* printMenuEntry;
  int widthTwips, heightTwips;
};
FittingPrintDialogLook fittingPrintDialogLook(FittingReportKind kind);

// `Form_Load`, then the fitting window's status panels 2 and 3 copied in.
FittingPrintDialogState loadFittingPrintDialog(FittingReportKind kind);

// `printChosenReports`: true when the dialog closes. Neither box ticked: the
// operator is asked to choose and the dialog stays. The fitting window shows
// another ear than the dialog: nothing prints (the report would mix the two
// ears), the operator is told, and the dialog closes.
bool printChosenFittingReports(const FittingPrintDialogState& state);

}  // namespace orvalis::reports

// The print options of a test (`PrnOptFrm`) as plain state: the captions,
// visibility and values of its four options for the test kind, its status
// line, and what Print runs. The values of options 3 and 4 are functions of
// the test kind, so reports run while the window is closed read the same
// values the window would show.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "reports/coupler/CouplerReportView.h"
#include "shell/helpers/HookList.h"

namespace orvalis::reports {

// "Print I/O curve numbers on graph": checked only for ANSI S3.22-1996.
bool ioCurveNumbersOption(std::int32_t testState);
// "Print I/O Curve Data": cleared for the audiogram, response and real-ear kinds.
bool ioCurveDataOption(std::int32_t testState);

struct PrintOption {
  std::string caption;
  bool visible = true;
  bool checked = false;
};

struct PrintOptionsState {
  std::int32_t testState = 0;
  // Indexes 0, 2, 3, 4 are the window's options; there is no option 1.
  std::array<PrintOption, 5> options;
  bool frame4Visible = false;
  std::string status1 = "Client:";
  std::string status2 = "Aid: ";
};

// The window's load for the kind: captions, visibility and values.
PrintOptionsState loadPrintOptions(std::int32_t testState);

// The status line of the client and aid the open test belongs to: "Client: "
// with the names and birth date, "Hearing Aid: " with model, type and serial
// number; only the two headings when the test has no client.
void fillPrintOptionsStatus(PrintOptionsState& state, const std::optional<std::int64_t>& clientCode,
                            const std::optional<std::int64_t>& aidCode);

// Reports of other families that Print hands over to. Unset hooks say the
// report "is not part of this installation.".
struct PrintHooks {
  // The audiogram report and the audiometric curve data report.
  std::function<void(bool testData, bool curveData)> audiogram;
};
PrintHooks& printHooks();

inline HookList hookList(const PrintHooks& h) {
  static_assert(holdsHooks<PrintHooks>(1), "a new hook joins this list");
  return HookList("printHooks()").add("audiogram", h.audiogram);
}

// Print: by the kind, the test data report and then the curve data report of
// the open test, as the options ask. `view` is the open test's; nothing is
// printed for kinds without reports.
void runPrintOptions(const PrintOptionsState& state, CouplerReportView* view);

// The two steps of a coupler or response test.
void PrnTest1(const PrintOptionsState& state, CouplerReportView& view);
void PrnTest2(const PrintOptionsState& state, CouplerReportView& view);

}  // namespace orvalis::reports

// The DSL report's data page: the ear's curves from its fitting record and the
// verification targets and measurements as the two verification grids show
// them, one row per curve and one column per DSL frequency.
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "reports/fitting/DslReport.h"
#include "reports/fitting/FittingReportCommon.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis::reports {

std::string GetCurveTitle(std::int16_t code) {
  try {
    static const char* const kTitles[] = {
        "Audiometric Threshold (HL)", "UL Predicted (HL)", "UL Measured (HL)", "Audiometric Exponent Values",
        "RECD Values", "REUG Values", "REDD Values", "RE Threshold (SPL)", "RE UL Predicted (SPL)",
        "RE UL Measured (SPL)", "Coup - DSL TAR. CRV 1 : ", "Coup - MEAS. CRV 1: ", "Coup - DSL TAR. CRV 2: ",
        "Coup - MEAS. CRV 2: ", "Coup - DSL TAR. CRV 3: ", "Coup - MEAS. CRV 3: ",
        "Coupler-Pred. High L. Target (Max)", "Coupler-Meas. High L. Target (Max)", "Coup - DSL TAR. CRV 4: ",
        "Coup - MEAS. CRV 4: ", "RE - DSL TAR. CRV 1: ", "RE - MEAS. CRV 1: ", "RE - DSL TAR. CRV 2: ",
        "RE - MEAS. CRV 2: ", "RE - DSL TAR. CRV 3: ", "RE - MEAS. CRV 3: ", "Real Ear-Pred. High L. Target (Max)",
        "Real Ear-Meas. High L. Target (Max)", "RE - DSL TAR. CRV 4: ", "RE - MEAS. CRV 4: ",
        "Aided SF Threshold - Predicted", "Aided SF Threshold - Measured", "SSPL", "FOG (Full On Gain)", "User Gain",
        "Compression Ratio", "Coup. Threshold (SPL)", "Coup. UL Predicted (SPL)", "Coup. UL Measured (SPL)"};
    if (code < 1 || code > 39) return "Other Curve Type";
    std::string title = kTitles[code - 1];
    // The verification curves name their source as the window's lists show it.
    int source = -1;
    if (code >= 11 && code <= 16) source = (code - 11) / 2;
    if (code == 19 || code == 20) source = 3;
    if (code >= 21 && code <= 26) source = (code - 21) / 2;
    if (code == 29 || code == 30) source = 3;
    if (source >= 0) {
      const FittingWindowModel& w = fittingWindowModel();
      const std::size_t s = static_cast<std::size_t>(source);
      title += shownText(w.DSLSrcType[s]) + " " + shownText(w.DSLSrcVal[s]) + " dB. ";
    }
    return title;
  } catch (const std::exception& e) {
    fittingReportBox("GetCurveTitle_Error: " + descriptionDotNumber(e));
    return {};
  }
}

void PrnDSLData(print::Printer& p, std::int32_t ear) {
  try {
    const DSLEarData record = fittingState().earRecord(ear);
    const bool realEar = record.DSLMidLInput == 1;
    const FittingWindowModel& w = fittingWindowModel();
    const double width = dslReportPage().pageWidth;

    p.setFontSize(10);
    p.setFontItalic(true);
    p.setFontBold(false);
    const std::string heading = " DSL Test Data";
    p.setCurrentX(width / 2 - roundHalfEven(p.textWidth(heading), 0) / 2);
    p.print(heading);

    p.setFontSize(9);
    p.setFontItalic(false);
    p.setFontBold(true);
    const double yh = p.currentY() + 10;
    // Every column that carries values has its heading, 8000 Hz included.
    const auto& frequencies = shellTables().graphFrequencies;
    for (std::size_t i = 0; i < 10; ++i) {
      p.moveTo(267 + 50.0 * i, yh);
      p.printOnLine(printedNumber(frequencies.at(i)));
    }

    auto rule = [&]() {
      p.endLine();
      const double y = roundHalfEven(p.currentY(), 0) + 2;
      p.line(15, y, width - 15, y);
      return y;
    };
    auto title = [&](double top, std::int16_t code) {
      p.setFontSize(8);
      p.setFontBold(false);
      p.moveTo(17, top);
      p.printOnLine(GetCurveTitle(code) + ": ");
    };

    static constexpr std::int16_t kRecordRows[] = {1, 2, 3, 4, 5, 6, 7, 8, 37, 9, 10, 38, 39, 31, 32, 33, 34, 35, 36};
    double lastRule = yh;
    for (std::size_t r = 0; r < std::size(kRecordRows); ++r) {
      const double top = yh + 20 + 21.0 * r;
      const std::int16_t code = kRecordRows[r];
      title(top, code);
      const DSLEarCurve* entry = nullptr;
      for (const DSLEarCurve& c : record.DSLCurves)
        if (c.DSLDataType == code) {
          entry = &c;
          break;
        }
      for (std::size_t i = 0; i < 10; ++i) {
        const float v = entry ? entry->DSLYDataVal[i] : -999.0f;
        p.moveTo(267 + 50.0 * i, top);
        p.printOnLine(v == -999.0f ? " - " : print::asPrintedNumber(singleText(v)));
      }
      lastRule = rule();
    }

    struct GridRow {
      bool high;
      std::int16_t realEarCode;
      int realEarOffset;
      std::int16_t couplerCode;
      int couplerOffset;
    };
    static constexpr GridRow kGridRows[] = {{false, 21, 0, 11, 1}, {false, 22, 2, 12, 3}, {false, 23, 4, 13, 5},
                                            {false, 24, 6, 14, 7}, {false, 25, 8, 15, 9}, {false, 26, 10, 16, 11},
                                            {true, 29, 4, 19, 5},  {true, 30, 6, 20, 7}};
    const double ys = lastRule + 5;
    for (std::size_t r = 0; r < std::size(kGridRows); ++r) {
      const GridRow& g = kGridRows[r];
      const GridModel& grid = g.high ? w.Gr_DSLH_LVerification : w.Gr_DSLMidVerification;
      const int column = grid.fixedCols() + (realEar ? g.realEarOffset : g.couplerOffset);
      const double top = ys + 21.0 * r;
      title(top, realEar ? g.realEarCode : g.couplerCode);
      for (int i = 0; i < 9; ++i) {
        const std::string& cell = grid.textMatrix(grid.fixedRows() + i, column);
        p.moveTo(267 + 50.0 * i, top);
        p.printOnLine(cell.empty() ? " - " : cell);
      }
      rule();
    }
  } catch (const std::exception& e) {
    fittingReportBox("PrnDSLData_Error: " + descriptionDotNumber(e));
  }
}

}  // namespace orvalis::reports

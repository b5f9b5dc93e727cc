// The DSL report's data page: the ear's curves from its fitting record, its
// RECD, REUG and REDD as the Audiometry screen shows them, and the
// verification targets and measurements as the two verification grids show
// them, one row per curve and one column per DSL frequency.
#include <algorithm>
#include <string>
#include <vector>

#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "reports/fitting/DslReport.h"
#include "reports/fitting/FittingReportCommon.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/report/ReportTextFit.h"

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

namespace {

// One row of the table: its title and its cells, as printed.
struct DataRow {
  std::string title;
  std::vector<std::string> cells;
};

// Where the table's value columns stand: from 267 units in, 50 apart, as
// the page was laid out for Letter; on a narrower page (A4), or where this
// platform's family prints the titles or values wider, the first column
// starts clear of the widest title and the columns close up so that the
// last one (8000 Hz) ends inside the rules, never off the paper.
struct DataColumns {
  double first = 267, step = 50;
  double at(std::size_t i) const { return first + step * static_cast<double>(i); }
};

DataColumns dataColumns(print::Printer& p, double pageWidth, const std::vector<std::string>& headings,
                        const std::vector<DataRow>& rows) {
  DataColumns c;
  const print::Font kept = p.font();
  p.setFont(print::Font{kept.name, 8, false, false, false});
  // (up to a text's last character: a printed number's trailing blank
  // leaves no ink)
  const auto inked = [&p](const std::string& text) {
    const PrintedCharacters c = printedCharacters(p, text);
    return c.lead + c.width;
  };
  double widestTitle = 0, lastColumn = 0;
  for (const DataRow& row : rows) {
    widestTitle = std::max(widestTitle, inked(row.title));
    if (row.cells.size() == headings.size()) lastColumn = std::max(lastColumn, inked(row.cells.back()));
  }
  p.setFont(print::Font{kept.name, 9, true, false, false});
  lastColumn = std::max(lastColumn, inked(headings.back()));
  p.setFont(kept);
  c.first = std::max(c.first, 17 + widestTitle + 4);
  const double columns = static_cast<double>(headings.size() - 1);
  c.step = std::min(c.step, (pageWidth - 15 - lastColumn - c.first) / columns);
  return c;
}

// A row's cells as the fitting window shows them in `column` of `grid`:
// " - " for an empty cell, the rest unchanged or, where the row's neighbours
// print numbers from the record, as they do.
std::vector<std::string> shownCells(const GridModel& grid, int column, int count, bool asRecordNumbers) {
  std::vector<std::string> cells;
  for (int i = 0; i < count && grid.fixedRows() + i < grid.rows(); ++i) {
    const std::string& cell = grid.textMatrix(grid.fixedRows() + i, column);
    cells.push_back(cell.empty() ? " - " : asRecordNumbers ? print::asPrintedNumber(cell) : cell);
  }
  return cells;
}

// The transforms in use are what the Audiometry screen shows in their
// columns: the predicted ones while "Predicted" is chosen (the record keeps
// only what was entered, which is then not used), the entered or measured
// ones otherwise. The page prints the column, as the window shows it.
bool printedAsShown(std::int16_t code) { return code == DSLAudRECD || code == DSLAudREUG || code == DSLAudREDD; }

}  // namespace

void PrnDSLData(print::Printer& p, std::int32_t ear) {
  try {
    const DSLEarData record = fittingState().earRecord(ear);
    const bool realEar = record.DSLMidLInput == 1;
    const FittingWindowModel& w = fittingWindowModel();
    const double width = dslReportPage().pageWidth;

    // The table's texts first: where its columns stand depends on how wide
    // they print.
    std::vector<std::string> headings;
    for (std::int16_t frequency : shellTables().graphFrequencies) headings.push_back(printedNumber(frequency));
    std::vector<DataRow> recordRows, gridRows;
    static constexpr std::int16_t kRecordRows[] = {1, 2, 3, 4, 5, 6, 7, 8, 37, 9, 10, 38, 39, 31, 32, 33, 34, 35, 36};
    for (const std::int16_t code : kRecordRows) {
      DataRow row{GetCurveTitle(code) + ": ", {}};
      if (const auto shown = dslColumnOfCurve(code); shown && printedAsShown(code)) {
        row.cells = shownCells(dslGridModel(shown->grid), shown->column, static_cast<int>(headings.size()), true);
        recordRows.push_back(std::move(row));
        continue;
      }
      const DSLEarCurve* entry = nullptr;
      for (const DSLEarCurve& c : record.DSLCurves)
        if (c.DSLDataType == code) {
          entry = &c;
          break;
        }
      for (std::size_t i = 0; i < headings.size(); ++i) {
        const float v = entry ? entry->DSLYDataVal[i] : -999.0f;
        row.cells.push_back(v == -999.0f ? " - " : print::asPrintedNumber(singleText(v)));
      }
      recordRows.push_back(std::move(row));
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
    for (const GridRow& g : kGridRows) {
      const GridModel& grid = g.high ? w.Gr_DSLH_LVerification : w.Gr_DSLMidVerification;
      const int column = grid.fixedCols() + (realEar ? g.realEarOffset : g.couplerOffset);
      DataRow row{GetCurveTitle(realEar ? g.realEarCode : g.couplerCode) + ": ", shownCells(grid, column, 9, false)};
      gridRows.push_back(std::move(row));
    }
    std::vector<DataRow> allRows = recordRows;
    allRows.insert(allRows.end(), gridRows.begin(), gridRows.end());
    const DataColumns columns = dataColumns(p, width, headings, allRows);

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
    for (std::size_t i = 0; i < headings.size(); ++i) {
      p.moveTo(columns.at(i), yh);
      p.printOnLine(headings[i]);
    }

    auto rule = [&]() {
      p.endLine();
      const double y = roundHalfEven(p.currentY(), 0) + 2;
      p.line(15, y, width - 15, y);
      return y;
    };
    auto printRow = [&](double top, const DataRow& row) {
      p.setFontSize(8);
      p.setFontBold(false);
      p.moveTo(17, top);
      p.printOnLine(row.title);
      for (std::size_t i = 0; i < row.cells.size(); ++i) {
        p.moveTo(columns.at(i), top);
        p.printOnLine(row.cells[i]);
      }
      return rule();
    };

    double lastRule = yh;
    for (std::size_t r = 0; r < recordRows.size(); ++r) lastRule = printRow(yh + 20 + 21.0 * r, recordRows[r]);
    const double ys = lastRule + 5;
    double end = ys;
    for (std::size_t r = 0; r < gridRows.size(); ++r) end = printRow(ys + 21.0 * r, gridRows[r]);
    // The audiogram's points the thresholds did not take, and why: a "-"
    // there is no frequency left untested.
    printAudiogramReadNotes(p, ear, 17, end + 12, width - 15);
  } catch (const std::exception& e) {
    fittingReportBox("PrnDSLData_Error: " + descriptionDotNumber(e));
  }
}

}  // namespace orvalis::reports

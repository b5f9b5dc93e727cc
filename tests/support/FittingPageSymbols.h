// The fitting pages' symbols against the levels the fitting window holds
// (SymbolsAtTheirPoints.h): on the DSL and the NAL graph page, the
// "Audiometric Curves" graph's air and bone thresholds and upper limit
// (the curves ticked in the window, 0 to 140 dB HL), and on the DSL page's
// targets graph in SPL the threshold, upper limit and speech-spectrum
// symbols. Read from the page's kept drawing (DrawingKeptPdfPrinter.h, or
// the recording printer's log) right after the page was printed, while the
// window and the page layout still hold what it was printed from.
#pragma once

#include <QString>

#include <cmath>
#include <string>
#include <vector>

#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "print/RecordingPrinter.h"
#include "reports/fitting/DslReport.h"
#include "reports/fitting/FittingReportCommon.h"
#include "reports/fitting/NalReport.h"
#include "shell/ShellTables.h"
#include "support/SymbolsAtTheirPoints.h"

namespace orvalis::testing {

enum class FittingPage { Dsl, Nal };

namespace fittingpage {

// The levels of one column of a fitting grid, by its rows' frequencies.
inline void addColumn(std::vector<StoredSymbol>& into, const GridModel& grid, int column, const std::string& curve,
                      const std::string& picture) {
  for (int row = grid.fixedRows(); row < grid.rows(); ++row) {
    const std::string& text = grid.textMatrix(row, column);
    const std::string& frequency = grid.textMatrix(row, grid.fixedCols() - 1);
    // (a decimal comma read as the point, whatever the shell's language)
    bool levelRead = false, frequencyRead = false;
    const double level = QString::fromStdString(text).replace(',', '.').toDouble(&levelRead);
    const double hz = QString::fromStdString(frequency).replace(',', '.').toDouble(&frequencyRead);
    if (levelRead && frequencyRead) into.push_back({curve, picture, hz, level});
  }
}

// Where a box of the page stands, read as the graph axes it carries.
inline GraphAxes axesOf(double left, double top, double right, double bottom, double levelAtTop,
                        double levelAtBottom) {
  GraphAxes axes;
  axes.frame = QRectF(QPointF(left, top), QPointF(right, bottom));
  axes.levelAtTop = levelAtTop;
  axes.levelAtBottom = levelAtBottom;
  return axes;
}

// Whether the page drew a frame line up the box's left edge: the box the
// layout gives is the box on the page.
inline bool frameDrawn(const std::vector<print::RecordedOperation>& page, const GraphAxes& axes) {
  const double l = axes.frame.left(), t = axes.frame.top(), b = axes.frame.bottom();
  const double hair = 1e-3 * axes.frame.height();
  for (const print::RecordedOperation& op : page)
    if (op.kind == print::RecordedOperation::Kind::Line && std::fabs(op.x1 - l) < hair && std::fabs(op.x2 - l) < hair &&
        std::fabs(std::min(op.y1, op.y2) - t) < hair && std::fabs(std::max(op.y1, op.y2) - b) < hair)
      return true;
  return false;
}

}  // namespace fittingpage

// What is wrong with the symbols of page `page` of a printed fitting report
// for `ear` (1 right, 2 left); empty when every level stands at its point.
inline std::vector<std::string> fittingPageSymbolFaults(const std::vector<print::RecordedOperation>& drawing,
                                                        FittingPage kind, int ear, int page = 1) {
  std::vector<std::string> faults;
  std::vector<print::RecordedOperation> onPage;
  std::vector<DrawnSymbol> drawn;
  for (const print::RecordedOperation& op : drawing) {
    if (op.page != page) continue;
    onPage.push_back(op);
    if (op.kind == print::RecordedOperation::Kind::Picture)
      drawn.push_back({op.text, QRectF(QPointF(op.x1, op.y1), QPointF(op.x2, op.y2)).normalized()});
  }
  const FittingWindowModel& w = fittingWindowModel();
  FittingState& state = fittingState();
  const reports::EarSymbolPictures ears = reports::earSymbolPictures(ear);
  const ShellTables& t = shellTables();
  // A page puts each frequency on a whole unit of a graph a whole number of
  // units wide (its grid lines too), so up to a unit off the exact axis of a
  // graph scaled to its paper and fonts (a symbol is eight or ten units).
  constexpr double kWithin = 1.0;
  const std::string pageName = kind == FittingPage::Dsl ? "DSL page" : "NAL page";
  const auto check = [&](const std::string& graph, const GraphAxes& axes, const std::vector<StoredSymbol>& stored) {
    if (stored.empty()) return;
    if (!fittingpage::frameDrawn(onPage, axes)) {
      faults.push_back(pageName + ", " + graph + ": no frame where the page's layout puts the graph");
      return;
    }
    for (const std::string& fault : symbolsOffTheirPoints(drawn, axes, stored, kWithin))
      faults.push_back(pageName + ", " + graph + ": " + fault);
  };

  // The audiometric graph: the hearing levels ticked in the window.
  {
    const bool measuredLimit = state.earRecord(ear).DSLupperLimit != 0;
    const std::string limit = kind == FittingPage::Dsl ? ears.upperLimitHL : t.picUcl;
    std::vector<StoredSymbol> stored;
    if (w.CrvLbl3[0].Value) fittingpage::addColumn(stored, w.Gr_DSLAssessment, 1, "AC threshold", ears.airHL);
    if (w.CrvLbl3[1].Value)
      fittingpage::addColumn(stored, w.Gr_DSLAssessment, measuredLimit ? 6 : 5, "upper limit", limit);
    if (w.CrvLbl3[2].Value) fittingpage::addColumn(stored, w.Gr_DSLAssessment, 2, "BC threshold", ears.boneHL);
    GraphAxes axes;
    if (kind == FittingPage::Dsl) {
      const reports::ReportGraphBox& b = reports::dslReportPage().audioGraphBox;
      axes = fittingpage::axesOf(b.left, b.top, b.right, b.bottom, 0, 140);
    } else {
      const reports::NalReportLayout& l = reports::nalReportLayout();
      axes = fittingpage::axesOf(l.NALAudLeft, l.NALAudTop, l.NALAudRight, l.NALAudBottom, 0, 140);
    }
    check("audiometric graph", axes, stored);
  }

  // The DSL targets graph in SPL: the threshold, the upper limit and the
  // speech spectrum's symbols.
  const DSLEarData& current = state.earRecord(state.session.DSLCurrentEar);
  if (kind == FittingPage::Dsl && current.DSLMidLData == 1) {
    const bool realEar = current.DSLMidLInput == 1, predicted = current.DSLupperLimit == 0;
    std::vector<StoredSymbol> stored;
    if (w.CrvLbl4[8].Value)
      fittingpage::addColumn(stored, w.Gr_DSLAssessment, realEar ? 3 : 4, "threshold (SPL)", ears.thresholdSPL);
    if (w.CrvLbl4[9].Value)
      fittingpage::addColumn(stored, w.Gr_DSLAssessment, realEar ? (predicted ? 7 : 8) : (predicted ? 9 : 10),
                             "upper limit (SPL)", ears.upperLimitSPL);
    if (w.CrvLbl4[10].Value) fittingpage::addColumn(stored, w.Gr_LTass, 1, "speech spectrum", t.picLtass);
    const reports::DslReportPage& p = reports::dslReportPage();
    const double top = 160 - w.vsbGraph2.Value - p.dslLevelBase, bottom = 160 - w.vsbGraph2.Value - p.dslLevelSpan;
    const reports::ReportGraphBox& b = p.dslGraphBox;
    check("targets graph", fittingpage::axesOf(b.left, b.top, b.right, b.bottom, top, bottom), stored);
  }
  return faults;
}

}  // namespace orvalis::testing

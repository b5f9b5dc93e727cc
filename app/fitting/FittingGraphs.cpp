#include "fitting/FittingGraphs.h"

#include <array>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingGraphGeometry.h"
#include "fitting/FittingState.h"
#include "fitting/FittingTypedValues.h"
#include "fitting/GridEditing.h"
#include "fitting/LevelWindow.h"
#include "fitting/MeasuredCurves.h"
#include "fitting/TargetsWithheld.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/graph/LevelWindowClip.h"
#include "shell/helpers/BusyPointer.h"
#include "textcase/NameCase.h"

namespace orvalis {

namespace {

constexpr GraphColour kGridGrey = graphRgb(224, 224, 224);
constexpr GraphColour kWhite = graphRgb(255, 255, 255);
constexpr int kGraphFrequencies[] = {250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000};

double widthOf(const FittingGraph& graph) { return std::nearbyint(graph.ScaleWidth); }

void prepare(FittingGraph& graph) {
  GraphCanvas& canvas = fittingCanvas(graph);
  canvas.clear();
  canvas.setScale(0, 0, graph.ScaleWidth, graph.ScaleHeight);
}

void frame(GraphCanvas& canvas, double width, double bottom) {
  canvas.setPenWidth(2);
  canvas.setDotted(false);
  canvas.line(0, 0, 0, bottom, frameBlack);
  canvas.line(0, bottom, width, bottom, frameBlack);
}

void verticalGridLines(GraphCanvas& canvas, double width, double bottom) {
  for (int f : kGraphFrequencies) {
    const double x = fittingGraphX(width, f);
    canvas.line(x, 0, x, bottom, kGridGrey);
  }
}

// A curve's symbol or number, centred on its point so that it reads on its
// value (a picture painted with its corner on the point, as these once
// were, reads a few decibels low and to the right). A level beyond the
// level window has no place for it: its arrow stands on the edge at its
// frequency. A curve drawn by its symbols alone (the threshold and upper
// limit in SPL, `alone`) has nothing else to tell its levels from another
// curve's, so a level of it beyond the window has its symbol stand in on
// the edge it lies beyond, beside the arrow that says it lies beyond. A
// symbol picture that cannot be loaded is skipped; the line still goes.
void symbol(GraphCanvas& canvas, const std::string& path, double x, double y, double height, bool inside,
            bool alone = false) {
  if (path.empty() || !dslEnvironment().GraphSymbols) return;
  if (inside) canvas.marker(path, x, y);
  else if (alone) canvas.standInMarker(path, x, beyondMarkOf(x, y, 0, height).y);
}

// A curve on a graph `height` units high and `width` wide, through its
// level window by the rule every framed graph follows. Its lines and marks
// are named for its symbol (or, without one, its grid column), so that a
// curve's number keeps nearer its own curve than another's.
LevelsThroughWindow curveOnGraph(GraphCanvas& canvas, double width, double height, GraphColour colour,
                                 const std::string& symbolPath, int column) {
  canvas.setCurve(symbolPath.empty() ? "column " + std::to_string(column) : symbolPath);
  return LevelsThroughWindow(0, height, canvasLines(canvas, colour), canvasBeyondMarks(canvas, colour),
                             levelMarkGap(width));
}

// The cell as the grids' every read takes it; a value outside its field is
// not drawn.
std::optional<double> cellValue(const GridModel& grid, int row, int column) {
  return fittingCellDrawnLevel(grid, row, column);
}

double rowFrequency(const GridModel& grid, int row) {
  const auto value = parseNumber(grid.textMatrix(row, grid.fixedCols() - 1));
  if (!value) throw NumberedError(kErrTypeMismatch, "Type mismatch");
  return std::trunc(*value);
}

bool isRight() { return fittingState().session.DSLCurrentEar == 1; }

// The values a grid column holds (cells that read as numbers), and the
// column's texts for telling whether what a graph shows has changed.
void addColumn(const GridModel& grid, int column, std::vector<double>* values, std::string& shown) {
  for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
    const std::string& text = grid.textMatrix(r, column);
    shown += text + ",";
    if (!values || text.empty()) continue;
    if (const auto v = parseNumber(text)) values->push_back(*v);
  }
  shown += "|";
}

const std::string& upperLimitSymbol(bool right) {
  const ShellTables& t = shellTables();
  const std::string& chosen = right ? t.picAudiogramUclRight : t.picAudiogramUclLeft;
  return chosen.empty() ? t.picUcl : chosen;
}

}  // namespace

std::function<void(FittingGraph&, bool)>& nalGraphBackground() {
  static std::function<void(FittingGraph&, bool)> background;
  return background;
}

GraphCanvas& fittingCanvas(FittingGraph& graph) {
  if (!graph.canvas) graph.canvas = std::make_shared<RecordingCanvas>();
  return *graph.canvas;
}

std::int16_t getMeasPlaceIndex(std::int32_t midLInput) { return midLInput == 1 ? 0 : 1; }

void Draw_AssessCurveLines(FittingGraph& graph) {
  try {
    GraphCanvas& canvas = fittingCanvas(graph);
    const double w = widthOf(graph);
    canvas.levelAxis(0, 140);
    frame(canvas, w, 140);
    if (!dslEnvironment().GraphLines) return;
    canvas.setPenWidth(1);
    canvas.setDotted(false);
    verticalGridLines(canvas, w, 140);
    for (int y = 0; y <= 140; y += 10) canvas.line(10, y, 3600, y, kGridGrey);
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox(std::to_string(error.number) + ". " + error.description);
  }
}

void Draw_MeasurementCurveLinesDSL(FittingGraph& graph, bool gain) {
  try {
    changeDSLLabels(gain);
    GraphCanvas& canvas = fittingCanvas(graph);
    const double w = widthOf(graph);
    canvas.levelAxis(verificationValueAt(0, gain), verificationValueAt(graph.ScaleHeight, gain));
    frame(canvas, w, 80);
    if (!dslEnvironment().GraphLines) return;
    canvas.setPenWidth(1);
    canvas.setDotted(false);
    verticalGridLines(canvas, w, 140);
    for (int y = 0; y <= 80; y += 5) canvas.line(10, y, w, y, kGridGrey);
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("Draw_MeasurementCurveLinesDSL_ERR: " + std::to_string(error.number) + ". " + error.description);
  }
}

void DSL_ClearGraph(std::int16_t tab) {
  try {
    FittingWindowModel& w = fittingWindowModel();
    if (tab == 3) {
      prepare(w.Grp_Assess);
      Draw_AssessCurveLines(w.Grp_Assess);
    } else if (tab == 4) {
      prepare(w.Grp_MLevel);
      Draw_MeasurementCurveLinesDSL(w.Grp_MLevel, fittingState().currentEarRecord().DSLMidLData != 1);
    }
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("DSL_ClearGraph_Error: " + std::to_string(error.number) + ". " + error.description);
  }
}

void DSL_CLSCurves() {
  try {
    FittingWindowModel& w = fittingWindowModel();
    // An ear is shown afresh (a test opened or started, the ear switched):
    // its graphs open on its own data.
    renewLevelWindows();
    prepare(w.Grp_Assess);
    Draw_AssessCurveLines(w.Grp_Assess);
    prepare(w.Grp_MLevel);
    Draw_MeasurementCurveLinesDSL(w.Grp_MLevel, false);
    prepare(w.Grp_NAL);
    if (nalGraphBackground()) nalGraphBackground()(w.Grp_NAL, false);
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("DSL_CLSCurves: " + std::to_string(error.number) + ". " + error.description);
  }
}

void DSL_ClearAllCurves() {
  try {
    FittingWindowModel& w = fittingWindowModel();
    screenLoading() = true;
    for (CheckControl& box : w.CrvLbl3) box.Value = false;
    for (CheckControl& box : w.CrvLbl4) box.Value = false;
    screenLoading() = false;
    DSL_CLSCurves();
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox(std::to_string(error.number) + ". " + error.description);
  }
}

void DSL_DrawAudioCurve(GridModel& grid, FittingGraph& graph, int column, const std::string& symbolPath,
                        GraphColour colour, int lineWidth) {
  pushHourglassPointer();
  try {
    GraphCanvas& canvas = fittingCanvas(graph);
    const double w = widthOf(graph);
    canvas.setPenWidth(lineWidth < 1 ? 2 : lineWidth);
    canvas.setDotted(false);
    // Hearing levels each belong to their frequency, as on an audiogram:
    // each is marked where it was measured, its symbol on a level inside
    // the graph's 0 to 140 dB or on its edge, an arrow on the edge for a
    // level beyond; none where a line crosses an edge.
    LevelsThroughWindow drawn = curveOnGraph(canvas, w, 140, colour, symbolPath, column);
    for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
      const auto v = cellValue(grid, r, column);
      if (!v) continue;
      const double x0 = fittingGraphX(w, rowFrequency(grid, r));
      const double y0 = *v;
      if (drawn.level(x0, y0)) symbol(canvas, symbolPath, x0, y0, 140, true);
      for (int next = r + 1; next < grid.rows(); ++next) {
        const auto v1 = cellValue(grid, next, column);
        if (!v1) continue;
        drawn.join(x0, y0, fittingGraphX(w, rowFrequency(grid, next)), std::nearbyint(*v1));
        break;
      }
    }
    canvas.setCurve({});
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("DSL_DrawAudioCurve: " + error.description + ": " + std::to_string(error.number));
  }
  popMousePointer();
}

void DSL_DrawCurve(GridModel& grid, FittingGraph& graph, int column, const std::string& symbolPath,
                   GraphColour colour, bool gain, bool symbolPlacement) {
  pushHourglassPointer();
  try {
    GraphCanvas& canvas = fittingCanvas(graph);
    const double w = widthOf(graph);
    canvas.setPenWidth(1);
    canvas.setDotted(true);
    // Each target, threshold and limit shown where it lies: inside the
    // window on its point, beyond it by an arrow on the edge at its own
    // frequency (in the frame's black for a curve in the graph's white),
    // and nothing where a line crosses the edge.
    LevelsThroughWindow drawn = curveOnGraph(canvas, w, 80, colour, symbolPath, column);
    for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
      const auto v = cellValue(grid, r, column);
      if (!v) continue;
      const double x0 = fittingGraphX(w, rowFrequency(grid, r));
      const double y0 = verificationY(*v, gain);
      // Both placements (the number pictures and the threshold and upper
      // limit symbols) put the symbol's middle on its point.
      (void)symbolPlacement;
      symbol(canvas, symbolPath, x0, y0, 80, drawn.level(x0, y0), colour == kWhite);
      // A curve in the graph's own white (the threshold and upper limit in
      // SPL) shows only its symbols; its line would only rub out the
      // targets it crosses.
      if (colour == kWhite) continue;
      for (int next = r + 1; next < grid.rows(); ++next) {
        const auto v1 = cellValue(grid, next, column);
        if (!v1) continue;
        drawn.join(x0, y0, fittingGraphX(w, rowFrequency(grid, next)), std::nearbyint(verificationY(*v1, gain)));
        break;
      }
    }
    canvas.setDotted(false);
    canvas.setCurve({});
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("DSL_DrawCurve: " + error.description + ": " + std::to_string(error.number));
  }
  popMousePointer();
}

void DSLGeneric_DrawCurve_MEASURED(const double* values, FittingGraph& graph, const std::string& symbolPath,
                                   GraphColour colour, int lineWidth, bool gain, int count) {
  try {
    GraphCanvas& canvas = fittingCanvas(graph);
    const double w = widthOf(graph);
    canvas.setPenWidth(lineWidth < 1 ? 2 : lineWidth);
    auto has = [&](int k) { return values[k] != -999 && values[k] != 999; };
    static constexpr int kSymbolSlots[] = {1, 4, 9, 14, 19, 29, 39, 59, 79};
    LevelsThroughWindow drawn = curveOnGraph(canvas, w, 80, colour, symbolPath, 0);
    for (int k = 0; k < count; ++k) {
      if (!has(k)) continue;
      const double x0 = fittingGraphX(w, (k + 1) * 100.0);
      const double y0 = verificationY(values[k], gain);
      const bool inside = drawn.level(x0, y0);
      if (std::find(std::begin(kSymbolSlots), std::end(kSymbolSlots), k) != std::end(kSymbolSlots))
        symbol(canvas, symbolPath, x0, y0, 80, inside);
      for (int next = k + 1; next < count; ++next) {
        if (!has(next)) continue;
        drawn.join(x0, y0, fittingGraphX(w, (next + 1) * 100.0), std::nearbyint(verificationY(values[next], gain)));
        break;
      }
    }
    canvas.setCurve({});
    setScreenPointer(kPointerDefault);
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("DSLGeneric_DrawCurve_MEASURED_ERR: " + error.description + ": " + std::to_string(error.number));
  }
}

void DSL_Draw_AssesCurves() {
  try {
    // The predicted upper limit is drawn only while the levels give it.
    dslTargetsShown();
    FittingWindowModel& w = fittingWindowModel();
    const ShellTables& t = shellTables();
    const bool right = isRight();
    prepare(w.Grp_Assess);
    Draw_AssessCurveLines(w.Grp_Assess);
    const bool measuredLimit = fittingState().currentEarRecord().DSLupperLimit != 0;
    if (w.CrvLbl3[0].Value)
      DSL_DrawAudioCurve(w.Gr_DSLAssessment, w.Grp_Assess, 1, right ? t.picRightAir : t.picLeftAir,
                         w.CrvLbl3[0].ForeColor, 2);
    if (w.CrvLbl3[1].Value)
      DSL_DrawAudioCurve(w.Gr_DSLAssessment, w.Grp_Assess, measuredLimit ? 6 : 5, upperLimitSymbol(right),
                         w.CrvLbl3[1].ForeColor, measuredLimit ? 2 : 1);
    if (w.CrvLbl3[2].Value)
      DSL_DrawAudioCurve(w.Gr_DSLAssessment, w.Grp_Assess, 2, right ? t.picRightBone : t.picLeftBone,
                         w.CrvLbl3[2].ForeColor, 2);
  } catch (const std::exception& e) {
    fittingBox("DSL_Draw_AssesCurves_ERROR: " + descriptionAndNumber(fittingError(e)));
  }
}

void DSL_Draw_VerificationCurves() {
  try {
    // The targets, and the threshold and limits in SPL, are drawn only
    // while the levels on view give them: the grids they are drawn from
    // lose them otherwise, and the graph says why.
    dslTargetsShown();
    FittingWindowModel& w = fittingWindowModel();
    FittingState& state = fittingState();
    const ShellTables& t = shellTables();
    const std::int32_t ear = state.session.DSLCurrentEar == 1 ? 1 : 2;
    const DSLEarData& record = state.earRecord(ear);
    const bool gain = record.DSLMidLData != 1;
    const int place = getMeasPlaceIndex(record.DSLMidLInput);
    const bool realEar = record.DSLMidLInput == 1;
    struct Target {
      GridModel* grid;
      int realEarColumn;
    };
    const Target targets[4] = {{&w.Gr_DSLMidVerification, 1},
                               {&w.Gr_DSLMidVerification, 5},
                               {&w.Gr_DSLMidVerification, 9},
                               {&w.Gr_DSLH_LVerification, 5}};
    // The measured curve of each row as it is drawn: in SPL the level, in
    // gain the level less its input.
    std::array<std::array<double, kMeasuredPoints>, 4> measured{};
    std::array<bool, 4> measuredDrawn{};
    for (int row = 0; row < 4; ++row) {
      const StimulusSource source = stimulusSource(ear, row);
      if (source.type < 0 || source.type > 8) throw NumberedError(9, "Subscript out of range");
      const auto r = static_cast<std::size_t>(row);
      measuredDrawn[r] = w.CrvLbl4[2 * r + 1].Value && !(source.level == 0 && gain);
      const DSLMeasuredCurve& curve =
          state.DSLMeasuredCurves[static_cast<std::size_t>(ear)][static_cast<std::size_t>(place)]
                                 [static_cast<std::size_t>(getLevelIndex(source.level))]
                                 [static_cast<std::size_t>(source.type)];
      // Each point as the grid shows it.
      for (std::size_t j = 0; j < static_cast<std::size_t>(kMeasuredPoints); ++j)
        measured[r][j] = measuredPointShown(curve, j, gain).value_or(-999.0);
    }
    {
      // The level window stands where every curve shown can be read: the
      // targets, the measured curves and, in SPL, the threshold and the upper
      // limit; the speech spectrum where room is left.
      std::string shown = std::to_string(ear) + (gain ? "G" : "S") + (realEar ? "R" : "C") +
                          std::to_string(dslEnvironment().DSLGainReduce) + "|";
      ShownLevels values;
      for (int row = 0; row < 4; ++row) {
        const StimulusSource source = stimulusSource(ear, row);
        const bool drawn = w.CrvLbl4[static_cast<std::size_t>(2 * row)].Value &&
                           (source.level != 0 || record.dslsignalFilter == 2);
        shown += std::to_string(source.level) + "/" + std::to_string(source.type) + ":";
        addColumn(*targets[row].grid, targets[row].realEarColumn + (realEar ? 0 : 1), drawn ? &values.primary : nullptr,
                  shown);
        const auto r = static_cast<std::size_t>(row);
        shown += measuredDrawn[r] ? "m" : "-";
        for (double v : measured[r]) {
          if (v == -999 || v == 999) continue;
          if (measuredDrawn[r]) values.primary.push_back(v);
          shown += numberText(v) + ",";
        }
        shown += "|";
      }
      if (!gain) {
        const bool measuredLimit = record.DSLupperLimit != 0;
        const int limitColumn = realEar ? (measuredLimit ? 8 : 7) : (measuredLimit ? 10 : 9);
        addColumn(w.Gr_DSLAssessment, realEar ? 3 : 4, w.CrvLbl4[8].Value ? &values.primary : nullptr, shown);
        addColumn(w.Gr_DSLAssessment, limitColumn, w.CrvLbl4[9].Value ? &values.primary : nullptr, shown);
        for (int column = 1; column <= 3; ++column)
          addColumn(w.Gr_LTass, column, w.CrvLbl4[10].Value ? &values.secondary : nullptr, shown);
      }
      placeLevelWindow(dslLevelWindow(), shown, values, gain ? dslEnvironment().DSLGainReduce : 0, w.vsbGraph2);
    }
    changeDSLLabels(gain);
    prepare(w.Grp_MLevel);
    Draw_MeasurementCurveLinesDSL(w.Grp_MLevel, gain);
    for (int i = 0; i < 8; ++i) {
      const int row = i / 2;
      const CheckControl& box = w.CrvLbl4[static_cast<std::size_t>(i)];
      const StimulusSource source = stimulusSource(ear, row);
      if (source.type < 0 || source.type > 8) throw NumberedError(9, "Subscript out of range");
      const auto& marker = t.fittingCurveMarkers[static_cast<std::size_t>(row)];
      if (i % 2 == 0) {
        if (box.Value && (source.level != 0 || record.dslsignalFilter == 2)) {
          const Target& target = targets[row];
          DSL_DrawCurve(*target.grid, w.Grp_MLevel, target.realEarColumn + (realEar ? 0 : 1), marker.plain,
                        box.ForeColor, gain, false);
        }
        continue;
      }
      if (!measuredDrawn[static_cast<std::size_t>(row)]) continue;
      DSLGeneric_DrawCurve_MEASURED(measured[static_cast<std::size_t>(row)].data(), w.Grp_MLevel, marker.bold,
                                    box.ForeColor, 2, gain, kMeasuredPoints);
    }
    if (gain) return;
    const bool right = ear == 1;
    const bool measuredLimit = record.DSLupperLimit != 0;
    if (w.CrvLbl4[8].Value)
      DSL_DrawCurve(w.Gr_DSLAssessment, w.Grp_MLevel, realEar ? 3 : 4, right ? t.picRightAirRed : t.picLeftAirBlue,
                    kWhite, false, true);
    if (w.CrvLbl4[9].Value) {
      const int column = realEar ? (measuredLimit ? 8 : 7) : (measuredLimit ? 10 : 9);
      DSL_DrawCurve(w.Gr_DSLAssessment, w.Grp_MLevel, column, right ? t.picRightUclRed : t.picLeftUclBlue, kWhite,
                    false, true);
    }
    if (w.CrvLbl4[10].Value)
      for (int i = 10; i <= 12; ++i)
        DSL_DrawCurve(w.Gr_LTass, w.Grp_MLevel, i - 9, i == 10 ? t.picLtass : std::string(),
                      w.CrvLbl4[static_cast<std::size_t>(i)].ForeColor, false, false);
  } catch (const std::exception& e) {
    fittingBox("DSL_Draw_VerificationCurves_ERROR: " + descriptionAndNumber(fittingError(e)));
  }
}

void DSL_DrawCurves() {
  try {
    DSL_Draw_AssesCurves();
    DSL_Draw_VerificationCurves();
  } catch (const std::exception& e) {
    fittingBox("DSL_DrawCurves_ERROR: " + descriptionAndNumber(fittingError(e)));
  }
}

void DSL_SelectCurve(int index, const std::string& gridName) {
  try {
    FittingWindowModel& w = fittingWindowModel();
    const std::string name = names::lowerName(gridName);
    if (name == "gr_dslassessment" && index < 4) {
      for (MarkerControl& marker : w.CrShp3) marker.Visible = false;
      w.selectedDSLCurve.assessment = index;
      w.CrShp3.at(static_cast<std::size_t>(index)).Visible = true;
    } else if (name == "gr_dslmidverification" && index < 8) {
      for (MarkerControl& marker : w.CrShp4) marker.Visible = false;
      w.selectedDSLCurve.verification = index;
      w.CrShp4.at(static_cast<std::size_t>(index / 2)).Visible = true;
    }
  } catch (const std::exception& e) {
    fittingBox("DSL_SelectCurve_Error: " + fittingError(e).description);
  }
}

void DSL_SelectCurvesToDisplayNEWTest() {
  const bool previous = screenLoading();
  try {
    FittingWindowModel& w = fittingWindowModel();
    screenLoading() = true;
    for (int i = 0; i < 3; ++i) w.CrvLbl3[static_cast<std::size_t>(i)].Value = true;
    if (w.CrvLbl3[0].Visible) DSL_SelectCurve(0, "Gr_DSLAssessment");
    for (int i : {0, 2, 4, 6}) w.CrvLbl4[static_cast<std::size_t>(i)].Value = true;
    for (int i : {11, 12, 13})
      if (w.CrvLbl4[static_cast<std::size_t>(i)].Visible) w.CrvLbl4[static_cast<std::size_t>(i)].Value = true;
    DSL_SelectCurve(w.CrvLbl4[1].Visible ? 1 : 3, "Gr_DSLMidVerification");
    screenLoading() = previous;
  } catch (const std::exception& e) {
    screenLoading() = previous;
    fittingBox("DSL_SelectCurvesToDisplayNEWTest_Error: " + descriptionAndNumber(fittingError(e)));
  }
}

void DSL_SelectCurvesToDisplay() {}

}  // namespace orvalis

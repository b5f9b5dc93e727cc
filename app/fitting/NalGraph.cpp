/*
 * Draws a NAL view in a fixed order: drawView settles each curve's source type, finds its measured
 * record, prepares the target values and places the level window, then clears the canvas and draws
 * frame, labels and curves. The window has to come before the drawing, because nalGraphY and
 * nalGraphValueAt read the scroll bar that placeLevelWindow is given. Both curve routines go
 * through connectPoints, which skips missing values and marks those beyond the window. The public
 * drawing routines catch errors themselves and show them in a box, so a failed draw does not throw
 * at their callers.
 */
#include "fitting/NalGraph.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "fitting/DslEnvironment.h"
#include "fitting/FittingErrors.h"
#include "fitting/FittingGraphGeometry.h"
#include "fitting/FittingGraphs.h"
#include "fitting/FittingState.h"
#include "fitting/LevelWindow.h"
#include "fitting/NalHooks.h"
#include "fitting/NalListHelpers.h"
#include "fitting/NalTabControls.h"
#include "fitting/TargetsWithheld.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"
#include "shell/graph/LevelWindowClip.h"

namespace orvalis {

namespace {

constexpr GraphColour kGridGrey = 0xE0E0E0;
constexpr GraphColour kMagenta = 0xFF00FF;
constexpr int kGraphFrequencies[] = {250, 500, 750, 1000, 1500, 2000, 3000, 4000, 6000, 8000};

// Both signs of 999 mean no value; such a number must not be rounded, corrected or drawn as a
// level.
bool missing(double v) { return v == 999.0 || v == -999.0; }

const std::string& targetSymbol(int k) {
  return shellTables().fittingCurveMarkers[static_cast<std::size_t>(k)].plain;
}
const std::string& measuredSymbol(int k) { return shellTables().fittingCurveMarkers[static_cast<std::size_t>(k)].bold; }

// One target curve of a view and the lists that say its signal.
struct ViewCurve {
  const NALTargetTables::Bands* targets = nullptr;  // nullptr: the unaided curve
  ListControl* typeList = nullptr;
  std::int16_t level = 0;
  // Second subscript of the measured table: 0 coupler gain, 1 aided gain, 2 insertion gain, 3
  // real-ear SPL, 4 coupler SPL, 5 unaided.
  int kind = 0;
};

// Step 2 of a view: the source type of a curve, choosing the default in a
// list without a choice (the list's handler runs as for the operator's pick).
std::int32_t viewSourceType(ListControl& list, NalFamily family, int index, std::int32_t defaultType) {
  if (list.hasSelection()) return list.selectedData();
  const int item = nalItemWithCode(list, defaultType);
  // A list that lacks the default code stays without a choice, and its curve is treated as type 5,
  // which findNALSourceTypeIndex turns into index 0.
  if (item < 0) return 5;
  nalPickListItem(list, item, family, index, false);
  return defaultType;
}

// The gain flag decides more than the scale: it also selects which check boxes stand for measured
// curves, and only views without it correct their targets for the spectrum.
struct ViewForm {
  const char* name;
  NalFamily family;
  bool gain;
  int kind;
};

void drawView(const ViewForm& form) {
  try {
    FittingState& s = fittingState();
    FittingWindowModel& w = fittingWindowModel();
    const std::int32_t ear = s.session.NALCurrentEar;
    const auto e = static_cast<std::size_t>(ear & 3);
    const NALTargetTables& t = s.NALTargets;
    // Code 5 is the default when the ear's output type is 1, otherwise 6; it matters only for
    // lists without a choice.
    const std::int32_t defaultType = s.nal.NALCrvSignalOutputType.at(e) == 1 ? 5 : 6;
    std::vector<ViewCurve> curves;
    CheckControl* boxes = nullptr;
    switch (form.family) {
      case NalFamily::Coupler2cc:
        boxes = w.NALCrv2cc.data();
        for (std::size_t k = 0; k < 3; ++k)
          curves.push_back({&t.couplerGainTargets[e][k], &w.NALTargetTyp2cc[k], t.couplerGainLevels[e][k], 0});
        break;
      case NalFamily::RA:
        boxes = w.NALCrvRA.data();
        for (std::size_t k = 0; k < 3; ++k)
          curves.push_back({&t.reagTargets[e][k], &w.NALTargetTypRA[k], t.reagLevels[e][k], 1});
        curves.push_back({nullptr, &w.NALTargetTypRA[3], t.unaidedLevel[e], 5});
        break;
      case NalFamily::RI:
        boxes = w.NALCrvRI.data();
        for (std::size_t k = 0; k < 3; ++k)
          curves.push_back({&t.reigTargets[e][k], &w.NALTargetTypRI[k], t.reigLevels[e][k], 2});
        break;
      case NalFamily::SPLre:
        boxes = w.NALCrvSPLre.data();
        curves.push_back({&t.mpoRealEarTargets[e], &w.NALTargetTypSPLre[0], 90, 3});
        break;
      case NalFamily::SPLc:
        boxes = w.NALCrvSPLc.data();
        curves.push_back({&t.mpoCouplerTargets[e], &w.NALTargetTypSPLc[0], 90, 4});
        break;
    }
    // The types come before the slots because a level is looked up among the records of one type:
    // code 7, for example, searches type index 2.
    std::vector<std::int32_t> types;
    for (std::size_t k = 0; k < curves.size(); ++k)
      types.push_back(viewSourceType(*curves[k].typeList, form.family, static_cast<int>(k), defaultType));
    std::vector<int> slots;
    for (std::size_t k = 0; k < curves.size(); ++k) {
      const std::int16_t typeIndex = findNALSourceTypeIndex(static_cast<std::int16_t>(types[k]));
      const int slot = nalSlotOfLevel(ear, curves[k].kind, typeIndex, curves[k].level);
      // A level with no stored record gives slot 0 instead of -1, which nalMeasuredRecord would
      // reject with an exception.
      slots.push_back(slot < 0 ? 0 : slot);
    }

    // The target values as drawn: on the SPL views corrected for the
    // signal's spectrum, then rounded to one decimal; none while a level
    // the targets read stands past its field (the graph says which).
    const bool targetsGiven = nalTargetsShown();
    std::vector<std::array<double, kNalBands>> targetValues(curves.size());
    for (std::size_t k = 0; k < curves.size(); ++k) {
      // The unaided curve has no targets. Its row is passed over here and again when the window is
      // placed; only its measured curve is drawn.
      if (!curves[k].targets) continue;
      if (!targetsGiven) {
        targetValues[k].fill(999.0);
        continue;
      }
      for (std::size_t b = 0; b < kNalBands; ++b) {
        double v = (*curves[k].targets)[b];
        // Codes 6 to 8 are corrected at the fixed 90 dB that the SPL curves carry as their level.
        // Code 5 is used as calculated, and a missing value keeps its mark.
        if (!form.gain && !missing(v) && types[k] >= 6 && types[k] <= 8)
          v = nalSpectrumCorrected(90, static_cast<int>(b), types[k], static_cast<float>(v));
        targetValues[k][b] = missing(v) ? v : roundHalfEven(v, 1);
      }
    }
    auto measured = [&](std::size_t k) -> const NALMeasuredCurve& {
      return nalMeasuredRecord(ear, curves[k].kind, slots[k],
                               findNALSourceTypeIndex(static_cast<std::int16_t>(types[k])));
    };
    // The measured curves the view draws, by the check box that shows each.
    std::vector<std::pair<int, const NALMeasuredCurve*>> measuredShown;
    if (form.gain) {
      // On the gain views boxes 0 to 2 show the targets and 3 to 5 the measured curves of the same
      // three levels, so box 4 belongs to curve 1. Box 6 shows curve 3, the unaided one, which
      // only the aided gain view has.
      for (int c = 3; c < 6; ++c) measuredShown.push_back({c, &measured(static_cast<std::size_t>(c - 3))});
      if (form.family == NalFamily::RA) measuredShown.push_back({6, &measured(3)});
    } else {
      measuredShown.push_back({2, &measured(0)});
    }
    {
      // The level window stands where every curve the view shows can be
      // read: the targets (all of the view's targets when none is ticked)
      // and the measured curves, as a measurement run places it.
      const bool limitingOff = !form.gain && dslEnvironment().NALLimiting == 0;
      // Gathers ear, view, gain reduction, types and values into one text that describes the
      // view's contents to placeLevelWindow. A ticked measured box enters it as m, an empty one as
      // a dash.
      std::string shown = std::to_string(ear) + form.name + std::to_string(dslEnvironment().NALGainReduce) + "|";
      std::vector<double> ticked, all;
      for (std::size_t k = 0; k < curves.size(); ++k) {
        if (!curves[k].targets) continue;
        shown += std::to_string(types[k]) + ":";
        // With limiting off the warning takes the place of the SPL target, so a ticked target box
        // does not count as drawn.
        const bool drawn = boxes[k].Value && !limitingOff;
        for (double v : targetValues[k]) {
          shown += std::to_string(v) + ",";
          if (missing(v)) continue;
          all.push_back(v);
          if (drawn) ticked.push_back(v);
        }
      }
      // When no ticked target has a value, all the targets decide the window. The ticked measured
      // curves are added in either case.
      std::vector<double> values = ticked.empty() ? all : ticked;
      for (const auto& [box, curve] : measuredShown) {
        shown += std::to_string(box) + (boxes[box].Value ? "m" : "-");
        for (double v : curve->crvValue) {
          if (missing(v)) continue;
          const double drawnValue = roundHalfEven(v, 1);
          shown += std::to_string(drawnValue) + ",";
          if (boxes[box].Value) values.push_back(drawnValue);
        }
        shown += "|";
      }
      placeLevelWindow(nalLevelWindow(), shown, ShownLevels{values, {}},
                       form.gain ? dslEnvironment().NALGainReduce : 0, w.vsbGraph);
    }

    FittingGraph& graph = w.Grp_NAL;
    GraphCanvas& canvas = fittingCanvas(graph);
    canvas.clear();
    canvas.setScale(0, 0, graph.ScaleWidth, graph.ScaleHeight);
    Draw_MeasurementCurveLines(graph, form.gain);
    changeNALLabels(form.gain);

    auto drawTarget = [&](std::size_t k, int box) {
      NAL_DrawCurve(targetValues[k].data(), graph, targetSymbol(static_cast<int>(k)), boxes[box].ForeColor, form.gain);
    };
    if (form.gain) {
      for (int c = 0; c < 3; ++c)
        if (boxes[c].Value) drawTarget(static_cast<std::size_t>(c), c);
      for (int c = 3; c < 6; ++c)
        if (boxes[c].Value)
          NAL_DrawCurveMEASURED(measured(static_cast<std::size_t>(c - 3)).crvValue.data(), graph, measuredSymbol(c - 3),
                                boxes[c].ForeColor, 2, true);
      if (form.family == NalFamily::RA && boxes[6].Value)
        NAL_DrawCurveMEASURED(measured(3).crvValue.data(), graph, shellTables().picNalSymbol, boxes[6].ForeColor, 2,
                              true);
    } else {
      if (boxes[0].Value) {
        if (dslEnvironment().NALLimiting == 0) NAL_DrawWarning(graph);
        else drawTarget(0, 0);
      }
      if (boxes[2].Value)
        NAL_DrawCurveMEASURED(measured(0).crvValue.data(), graph, measuredSymbol(0), boxes[2].ForeColor, 2, false);
    }
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox(std::string(form.name) + "_ERROR: " + descriptionAndNumber(error));
  }
}

void connectPoints(GraphCanvas& canvas, FittingGraph& graph, const double* values, int count,
                   double (*frequencyOf)(int), bool (*symbolAt)(int), const std::string& symbol, GraphColour colour,
                   bool gainScale) {
  const double width = graph.ScaleWidth;
  // Each value shown where it lies, as on every framed graph: inside the
  // 80 dB window on its line (its symbol's middle on its point, so that it
  // reads on its value), beyond it by an arrow on the edge at its own
  // frequency, and nothing where a line crosses the edge.
  // (its lines named for its symbol: a curve's number keeps nearer its own
  // curve than another's)
  canvas.setCurve(symbol);
  LevelsThroughWindow drawn(0, 80, canvasLines(canvas, colour), canvasBeyondMarks(canvas, colour),
                            levelMarkGap(width));
  for (int b = 0; b < count; ++b) {
    const double v = values[b];
    if (missing(v)) continue;
    const double x = fittingGraphX(width, frequencyOf(b));
    const double y = nalGraphY(roundHalfEven(v, 1), gainScale);
    // The call of level has to stay first in this condition: it runs for each value present, and
    // the tests after it only decide whether a symbol is added.
    if (drawn.level(x, y) && symbolAt(b) && dslEnvironment().GraphSymbols && !symbol.empty())
      canvas.marker(symbol, x, y);
    // Joins the value to the next one present, whatever gap lies between: with values at 0 and 3
    // and none at 1 and 2, one line runs from 0 to 3. The last value has nothing after it and
    // starts no line.
    for (int n = b + 1; n < count; ++n) {
      if (missing(values[n])) continue;
      const double yn = std::nearbyint(nalGraphY(roundHalfEven(values[n], 1), gainScale));
      drawn.join(x, y, fittingGraphX(width, frequencyOf(n)), yn);
      break;
    }
  }
  canvas.setCurve({});
}

}  // namespace

// The top of the graph stands for 160 less the scroll value, and each unit down is 1 dB less. On
// the gain scale with scroll 100 and reduction 20, y is 40 minus the gain, so a gain of 30 lies at
// 10.
double nalGraphY(double value, bool gainScale) {
  const double s = fittingWindowModel().vsbGraph.Value;
  return gainScale ? 160.0 - s - dslEnvironment().NALGainReduce - value : 160.0 - s - value;
}

// Since y is a constant minus the value, the value is the same constant minus y: in the example of
// nalGraphY, 10 gives back 30. The two formulas must change together, or captions and axis no
// longer fit the curves.
double nalGraphValueAt(double y, bool gainScale) {
  const double s = fittingWindowModel().vsbGraph.Value;
  return gainScale ? 160.0 - s - dslEnvironment().NALGainReduce - y : 160.0 - s - y;
}

// The captions are read back from the scale through nalGraphValueAt, so they follow the scroll
// bar. The cast cuts off the fraction: 42.5 reads 42.
void changeNALLabels(bool gainScale) {
  try {
    FittingWindowModel& w = fittingWindowModel();
    for (int i = 1; i <= 9; ++i)
      w.LblY_NAL[static_cast<std::size_t>(i)].Caption =
          std::to_string(static_cast<int>(nalGraphValueAt(levelCaptionY(i), gainScale)));
    w.NALGraphLabel.Caption = gainScale ? "GAIN" : "SPL (dB)";
  } catch (const std::exception& e) {
    fittingBox("changeNALLabels: " + fittingError(e).description);
  }
}

void Draw_MeasurementCurveLines(FittingGraph& graph, bool gainScale) {
  try {
    changeNALLabels(gainScale);
    GraphCanvas& canvas = fittingCanvas(graph);
    const double width = std::nearbyint(graph.ScaleWidth);
    const double height = graph.ScaleHeight;
    canvas.levelAxis(nalGraphValueAt(0, gainScale), nalGraphValueAt(height, gainScale));
    canvas.setPenWidth(2);
    canvas.setDotted(false);
    canvas.line(0, 0, 0, height, frameBlack);
    canvas.line(0, height, width, height, frameBlack);
    // Without grid lines the axis and frame still stand. The pen then stays at width 2, which is
    // harmless to the curves because their routines set their own.
    if (!dslEnvironment().GraphLines) return;
    canvas.setPenWidth(1);
    for (int f : kGraphFrequencies) {
      const double x = fittingGraphX(width, f);
      canvas.line(x, 0, x, 140, kGridGrey);
    }
    for (int y = 0; y <= 80; y += 5) canvas.line(10, y, width, y, kGridGrey);
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("Draw_MeasurementCurveLines_ERR: " + std::to_string(error.number) + ". " + error.description);
  }
}

void NAL_DrawWarning(FittingGraph& graph) {
  try {
    const double x = graph.ScaleWidth / 4, y = graph.ScaleHeight / 2;
    // One text line is about 3.5 units of the 80-unit scale at size 9.
    const char* lines[] = {" SSPL Target cannot be displayed.", " Because the Output Limiting is currently",
                           "  set to OFF in the Settings menu."};
    GraphCanvas& canvas = fittingCanvas(graph);
    for (int i = 0; i < 3; ++i) canvas.text(lines[i], x, y + 3.5 * i, kMagenta, 9);
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("NAL_DrawWarning_ERROR: " + error.description + ": " + std::to_string(error.number));
  }
}

// Targets are thin and dotted, which sets them apart from the solid measured curves. Symbols go on
// the even band indexes only, while every band with a value takes part in the line.
void NAL_DrawCurve(const double* bands19, FittingGraph& graph, const std::string& symbol, GraphColour colour,
                   bool gainScale) {
  try {
    GraphCanvas& canvas = fittingCanvas(graph);
    canvas.setPenWidth(1);
    canvas.setDotted(true);
    connectPoints(
        canvas, graph, bands19, kNalBands, [](int b) { return static_cast<double>(kNalBandFrequencies[static_cast<std::size_t>(b)]); },
        [](int b) { return b % 2 == 0; }, symbol, colour, gainScale);
    // What is drawn next on this canvas must not inherit the dots.
    canvas.setDotted(false);
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("NAL_DrawCurve: " + error.description + ": " + std::to_string(error.number));
  }
}

void NAL_DrawCurveMEASURED(const double* slots80, FittingGraph& graph, const std::string& symbol, GraphColour colour,
                           int drawWidth, bool gainScale) {
  try {
    GraphCanvas& canvas = fittingCanvas(graph);
    canvas.setPenWidth(drawWidth < 1 ? 2 : drawWidth);
    canvas.setDotted(false);
    connectPoints(
        canvas, graph, slots80, kMeasuredPoints, [](int j) { return (j + 1) * 100.0; },
        [](int j) {
          // Slot j stands for (j + 1) times 100 Hz, so the symbols fall on 200, 500, 1000, 1500,
          // 2000, 3000, 4000, 6000 and 8000 Hz; the other slots only shape the line.
          switch (j) {
            case 1: case 4: case 9: case 14: case 19: case 29: case 39: case 59: case 79: return true;
            default: return false;
          }
        },
        symbol, colour, gainScale);
  } catch (const std::exception& e) {
    const FittingError error = fittingError(e);
    fittingBox("NAL_DrawCurveMEASURED: " + error.description + ": " + std::to_string(error.number));
  }
}

void NAL_Draw_2ccCurves() { drawView({"NAL_Draw_2ccCurves", NalFamily::Coupler2cc, true, 0}); }
void NAL_Draw_REAGCurves() { drawView({"NAL_Draw_REAGCurves", NalFamily::RA, true, 1}); }
void NAL_Draw_REIGCurves() { drawView({"NAL_Draw_REIGCurves", NalFamily::RI, true, 2}); }
void NAL_Draw_SPLreCurves() { drawView({"NAL_Draw_SPLreCurves", NalFamily::SPLre, false, 3}); }
void NAL_Draw_SSPLCurves() { drawView({"NAL_Draw_SSPLCurves", NalFamily::SPLc, false, 4}); }

}  // namespace orvalis

// Drawing the fitting graphs: the backgrounds of the assessment and the
// verification graph, every curve the window's check boxes ask for (grid
// columns, measured curves, threshold, upper limit and LTASS) in the check
// box's colour with the program's symbol pictures, clearing, and the default
// check boxes of a new test.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "fitting/FittingWindowModel.h"
#include "shell/graph/GraphCanvas.h"

namespace orvalis {

// The canvas a graph draws on (a recording one until the window gives its own).
GraphCanvas& fittingCanvas(FittingGraph& graph);

void Draw_AssessCurveLines(FittingGraph& graph);
void Draw_MeasurementCurveLinesDSL(FittingGraph& graph, bool gain = true);

void DSL_ClearGraph(std::int16_t tab);
void DSL_CLSCurves();
void DSL_ClearAllCurves();

void DSL_DrawCurves();
void DSL_Draw_AssesCurves();
void DSL_Draw_VerificationCurves();
void DSL_DrawAudioCurve(GridModel& grid, FittingGraph& graph, int column, const std::string& symbol,
                        GraphColour colour, int lineWidth);
void DSL_DrawCurve(GridModel& grid, FittingGraph& graph, int column, const std::string& symbol, GraphColour colour,
                   bool gain, bool symbolPlacement);
void DSLGeneric_DrawCurve_MEASURED(const double* values, FittingGraph& graph, const std::string& symbol,
                                   GraphColour colour, int lineWidth, bool gain, int count);
std::int16_t getMeasPlaceIndex(std::int32_t midLInput);

void DSL_SelectCurvesToDisplayNEWTest();
void DSL_SelectCurvesToDisplay();
// Marks the current curve of the assessment ("gr_dslassessment") or the
// mid-level verification grid ("gr_dslmidverification").
void DSL_SelectCurve(int index, const std::string& gridName);

// The NAL graph's background, drawn by the NAL side once it exists.
std::function<void(FittingGraph&, bool)>& nalGraphBackground();

}  // namespace orvalis

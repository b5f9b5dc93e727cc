// The NAL graph `Grp_NAL` of the fitting window: five views (2cc coupler
// gain, aided gain, insertion gain, real-ear SPL, coupler SPL), each drawing
// the ear's target curves from `NALTargetTables` and the measured curves that
// match them from `NALMeasuredCurves`, over a frame, grid and level scale in
// dB SPL or dB of gain set by the scroll bar `vsbGraph`.
#pragma once

#include <string>

#include "fitting/FittingWindowModel.h"
#include "shell/graph/GraphCanvas.h"

namespace orvalis {

void NAL_Draw_2ccCurves();
void NAL_Draw_REAGCurves();
void NAL_Draw_REIGCurves();
void NAL_Draw_SPLreCurves();
void NAL_Draw_SSPLCurves();

void Draw_MeasurementCurveLines(FittingGraph& graph, bool gainScale = true);
void changeNALLabels(bool gainScale);
void NAL_DrawWarning(FittingGraph& graph);
void NAL_DrawCurve(const double* bands19, FittingGraph& graph, const std::string& symbol, GraphColour colour,
                   bool gainScale);
void NAL_DrawCurveMEASURED(const double* slots80, FittingGraph& graph, const std::string& symbol, GraphColour colour,
                           int drawWidth, bool gainScale);

// The y of a level (SPL scale) or gain on the NAL graph.
double nalGraphY(double value, bool gainScale);
// The level or gain that stands at y on the NAL graph, as nalGraphY draws it.
double nalGraphValueAt(double y, bool gainScale);

}  // namespace orvalis

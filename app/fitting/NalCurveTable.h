// The NAL targets-and-measurements table `NALCurvesGrid1` of the fitting
// window: for the NAL view chosen with the `NALTargetOpt` buttons, band by
// band over the 19 third-octave bands, the target columns from the ear's
// `NALTargetTables` and the measured columns from its `NALMeasuredCurves`.
// Display only: every build starts from an empty grid. The printed NAL report
// builds it through `prepareNALCurveTable` and prints the cells as they stand.
#pragma once

#include <array>
#include <string>

#include "fitting/NalTargetTables.h"
#include "shell/helpers/GridModel.h"

namespace orvalis {

// NAL views, also the measured curve kinds they show (5, the unaided curve,
// is shown with the aided-gain view).
enum NalView : int { NalViewCouplerGain = 0, NalViewREAG = 1, NalViewREIG = 2, NalViewRESR = 3, NalViewSSPL = 4 };

// The view the table shows for the window's `NALTargetOpt` buttons.
int nalTableView();
// Title (row 0) and column count of a view's table.
const char* nalTableTitle(int view);
int nalTableColumns(int view);

void prepareNALCurveTable();
// The NAL screen's "View Curve Data": the targets worked out afresh and the
// table built for the view shown, on its page. Where a level stands past its
// field, the box has named it and brought it into view: no table is shown.
void viewNalCurveData();
void prepareNAL_TccCGgrid(int view);
void prepareNAL_REAGgrid(int view);
void prepareNAL_REIGgrid(int view);
void prepareNAL_RESRgrid(int view);
void prepareNAL_SSPLgrid(int view);
// Writes 19 band values down `column` from the first data row: 999 and -999
// empty, any other the value to 0.1 dB in its shortest form (65, 12.3).
void NAL_WriteToGrid(GridModel& grid, int column, const std::array<float, kNalBands>& values);
// The text of one value cell.
std::string nalCellText(double value);

// The grid's basic NAL layout: counts, band frequencies in column 0,
// "Frequency (Hz)" in row 1 of column 0.
void ShapeNALFixGrids(GridModel& grid, int rows, int cols);

}  // namespace orvalis

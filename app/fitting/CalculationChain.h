// The DSL calculation of the current ear: reads the ear's fitting record,
// prepares the input curves, runs the DSL library wrappers and the program's
// own steps in a fixed order into `DSLCalcData`, and writes the results back
// into the record in dB; its last step refills the grids (DSL_FillGrids).
#pragma once

#include <cstdint>

namespace orvalis {

// Computes the DSL targets of the ear `DSLCurrentEar` names. Shows the
// hourglass and leaves it; the callers restore the pointer.
void MakeDSLDLLCalls32();

// Whether the calculation works the curve of kind `code` out (the
// thresholds and upper limits in SPL, the predicted upper limit, the
// targets of both places, the aided threshold, the 2cc coupler
// derivations): the curves DSL_writeDSLDLLDataOutputs writes.
bool isDslCalculatedCurve(int code);

// Writes the calculation's outputs into the record of `ear` (1 right, any
// other left); only values 0 to 8 of the written curves change.
void DSL_writeDSLDLLDataOutputs(std::int32_t ear);

}  // namespace orvalis

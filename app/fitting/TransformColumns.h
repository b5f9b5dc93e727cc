// The RECD, REUG and REDD columns of the assessment grid (12, 13 and 14), as
// every command that shows an ear's transform there writes them and takes
// them back. A measured table is shown as it is stored, its tenths included,
// so that the grid read back into the record (a refresh, a save) gives the
// same values: showing a value never changes it. A predicted table is the
// program's and is shown to the whole dB.
#pragma once

#include <array>

#include "fitting/FittingState.h"

namespace orvalis {

using TransformTable = std::array<double, kDslPoints>;

void showMeasuredTransform(int column, const TransformTable& table);
void showPredictedTransform(int column, const TransformTable& table);
void showPredictedTransform(int column, const DslPoints& table);

// The column read back into an ear's measured table, each cell as the grid's
// reader reads it (to one decimal); a cell that is no number gives 999.
void takeTransformColumn(int column, TransformTable& table);

}  // namespace orvalis

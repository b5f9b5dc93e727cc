/*
 * Searches the curves first, then the grid's output columns, and stops at the first sign of a
 * measurement.
 */
#include "coupler/MeasuredContent.h"

#include "shell/MessageBox.h"
#include "shell/TextConversion.h"

namespace orvalis {

bool holdsMeasuredPoint(const CurveTables& tables, const GridModel& ioGrid) {
  // Presence is tested before the level is read, because a point may hold none.
  for (const CurvePoints& curve : tables.curveBuffer)
    for (const CurvePoint& point : curve)
      if (point.levelPresent() && *point.level != 0.0) return true;
  for (int col = 1; col < ioGrid.cols(); col += 2)
    for (int row = ioGrid.fixedRows(); row < ioGrid.rows(); ++row)
      if (parseNumber(ioGrid.textMatrix(row, col))) return true;
  return false;
}

void sayNoMeasuredTest() { messageBox(kNoMeasuredTestText, BoxButtons::OK | BoxIcon::Exclamation); }

}  // namespace orvalis

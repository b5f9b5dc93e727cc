/*
 * Moves transform tables to and from columns of the assessment grid. Measured values are shown as
 * they are and predicted ones as whole numbers, while points without a value become empty points.
 * Reading a column back replaces the table's values with what the cells hold.
 */
#include "fitting/TransformColumns.h"

#include "fitting/FittingWindowModel.h"
#include "fitting/GridEditing.h"
#include "fitting/GridTransfer.h"
#include "fitting/MeasuredTables.h"
#include "shell/TextConversion.h"

namespace orvalis {

namespace {

void writeColumn(int column, const DslPoints& values) {
  DSL_WriteToGrid(fittingWindowModel().Gr_DSLAssessment, column, values, dslEmptyPoints(), 1);
}

template <class T>
DslPoints shown(const std::array<T, kDslPoints>& table, bool wholeDb) {
  DslPoints out = dslEmptyPoints();
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double v = static_cast<double>(table[i]);
    // Rounding changes only the shown copy; the table keeps its fractions.
    if (!isNoValuePoint(v)) out[i] = static_cast<float>(wholeDb ? roundToEvenWhole(v) : v);
  }
  return out;
}

}  // namespace

void showMeasuredTransform(int column, const TransformTable& table) { writeColumn(column, shown(table, false)); }

void showPredictedTransform(int column, const TransformTable& table) { writeColumn(column, shown(table, true)); }

void showPredictedTransform(int column, const DslPoints& table) { writeColumn(column, shown(table, true)); }

void takeTransformColumn(int column, TransformTable& table) {
  const GridModel& grid = fittingWindowModel().Gr_DSLAssessment;
  for (int i = 0; i < kDslPoints && grid.fixedRows() + i < grid.rows(); ++i) {
    // A cell without a number clears its point to kNalNoValue. If the grid has fewer rows than
    // points, the remaining entries are left alone.
    const auto value = gridCellNumber(grid.textMatrix(grid.fixedRows() + i, column));
    table[static_cast<std::size_t>(i)] = value ? *value : kNalNoValue;
  }
}

}  // namespace orvalis

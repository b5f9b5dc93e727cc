// Grid blanking and copying.
#include "shell/helpers/GridHelpers.h"

#include <stdexcept>

#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ClipboardPort.h"
#include "shell/helpers/ErrorBox.h"

namespace orvalis {

namespace {

// Throws on an index the grid does not have. ClearGridCol calls it before its loop, so a bad
// column is reported even when `row` lies past the last row and no cell would be touched.
void checkColumn(const GridModel& grid, int col) {
  if (col < 0 || col >= grid.cols()) throw NumberedError(GridModel::kSubscriptOutOfRange, "Subscript out of range");
}

}  // namespace

void ClearGridCol(GridModel& grid, int row, int col) {
  try {
    // With 5 columns a `col` of 9 becomes 4. In a grid without columns the result is -1, which
    // checkColumn refuses, as it does a negative `col`.
    const int c = col > grid.cols() - 1 ? grid.cols() - 1 : col;
    checkColumn(grid, c);
    // A negative `row` throws out of setTextMatrix at the first cell, before anything is blanked.
    for (int r = row; r <= grid.rows() - 1; ++r) grid.setTextMatrix(r, c, std::string());
  } catch (const std::exception& e) {
    ErrorInfo err = ErrorInfo::from(e);
    reportTrappedError("ClearGridCol_Error: " + std::to_string(err.number) + ". " + err.description);
  }
}

void ClearGridRowCol(GridModel& grid, int row, int col) {
  try {
    // Neither start is lowered to the grid: one past the end gives no passes and no report, while
    // a negative one throws at the first cell it reaches and ends in the report below.
    for (int c = col; c <= grid.cols() - 1; ++c)
      for (int r = row; r <= grid.rows() - 1; ++r) grid.setTextMatrix(r, c, std::string());
  } catch (const std::exception& e) {
    ErrorInfo err = ErrorInfo::from(e);
    reportTrappedError("ClearGridRowCol_Error: " + err.description + ". " + std::to_string(err.number));
  }
}

void ClearGridRow(GridModel& grid, int& col, int& row) {
  try {
    // Checked before `col` is lowered, so a bad row leaves the caller's `col` as it was.
    if (row < 0 || row >= grid.rows()) throw NumberedError(GridModel::kSubscriptOutOfRange, "Subscript out of range");
    if (col > grid.cols() - 1) col = grid.cols() - 1;
    for (int c = col; c <= grid.cols() - 1; ++c) grid.setTextMatrix(row, c, std::string());
  } catch (const std::exception& e) {
    ErrorInfo err = ErrorInfo::from(e);
    reportTrappedError("ClearGridRow_Error: " + err.description + ". " + std::to_string(err.number));
  }
}

// Both loops take their limits from the grid itself, so no column or row argument has to be
// checked.
void clearGridCells(GridModel& grid) {
  for (int c = grid.fixedCols(); c <= grid.cols() - 1; ++c)
    for (int r = grid.fixedRows(); r <= grid.rows() - 1; ++r) grid.setTextMatrix(r, c, std::string());
}

// A row holding a and b gives CR a TAB b TAB CR, so two carriage returns stand between
// neighbouring rows. GridModel::clip lays its text out differently, with separators only between
// cells and rows.
std::string wholeGridClipboardText(const GridModel& grid) {
  std::string text;
  for (int r = 0; r < grid.rows(); ++r) {
    text += '\r';
    for (int c = 0; c < grid.cols(); ++c) {
      text += grid.textMatrix(r, c);
      text += '\t';
    }
    text += '\r';
  }
  return text;
}

namespace {

// `build` runs inside the try, so an exception from building the text and a false return from the
// clipboard end in the same report. The arrow pointer is set after the catch, so it comes back on
// both paths and before the report.
void copyText(const char* errorPrefix, const GridModel& grid, std::string (*build)(const GridModel&)) {
  setScreenPointer(kPointerHourglass);
  std::string error;
  bool ok = false;
  try {
    ok = putTextOnClipboard(build(grid), error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  setScreenPointer(kPointerArrow);
  if (!ok) reportTrappedError(std::string(errorPrefix) + error);
}

// Gives the member function clip the plain function signature that copyText takes.
std::string selectionText(const GridModel& grid) { return grid.clip(); }

}  // namespace

void copySelectionFromMSHFlexGRID(const GridModel& grid) {
  copyText("copySelectionFromMSHFlexGRID_ERR: ", grid, &selectionText);
}

void copyFromMSHFlexGRID(const GridModel& grid) {
  copyText("copyFromMSHFlexGRID_ERR: ", grid, &wholeGridClipboardText);
}

}  // namespace orvalis

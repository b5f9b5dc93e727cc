// Grid cells, current cell and selection.
#include "shell/helpers/GridModel.h"

#include <algorithm>

#include "shell/helpers/ErrorBox.h"

namespace orvalis {

namespace {
[[noreturn]] void outOfRange() { throw NumberedError(GridModel::kSubscriptOutOfRange, "Subscript out of range"); }
}  // namespace

// The current cell starts at the first cell outside the headings, (1, 1) for the default 2 by 2
// grid; where headings fill a whole direction it starts at 0 in that direction. resize must run
// first, because the clamps read the rows_ and cols_ it sets.
GridModel::GridModel(int rows, int cols, int fixedRows, int fixedCols) {
  resize(std::max(rows, 0), std::max(cols, 0));
  fixedRows_ = std::clamp(fixedRows, 0, rows_);
  fixedCols_ = std::clamp(fixedCols, 0, cols_);
  row_ = rowSel_ = fixedRows_ < rows_ ? fixedRows_ : 0;
  col_ = colSel_ = fixedCols_ < cols_ ? fixedCols_ : 0;
}

GridModel::GridModel(const GridModel& other)
    : rows_(other.rows_),
      cols_(other.cols_),
      fixedRows_(other.fixedRows_),
      fixedCols_(other.fixedCols_),
      row_(other.row_),
      col_(other.col_),
      rowSel_(other.rowSel_),
      colSel_(other.colSel_),
      cells_(other.cells_),
      typed_(other.typed_) {}

// A window's grid models are often its members, destroyed before the
// bindings its child widgets own: those are told, so they never reach back.
GridModel::~GridModel() {
  const auto observers = observers_;
  for (GridModelObserver* observer : observers) observer->gridModelDestroyed(*this);
}

GridModel& GridModel::operator=(const GridModel& other) {
  // Assigning a model to itself changes nothing, so its observers are not told.
  if (this == &other) return *this;
  rows_ = other.rows_;
  cols_ = other.cols_;
  fixedRows_ = other.fixedRows_;
  fixedCols_ = other.fixedCols_;
  row_ = other.row_;
  col_ = other.col_;
  rowSel_ = other.rowSel_;
  colSel_ = other.colSel_;
  cells_ = other.cells_;
  typed_ = other.typed_;
  // Sent once, after every field is in place, so an observer reads the finished state.
  notify([&](GridModelObserver& o) { o.gridShapeChanged(*this); });
  return *this;
}

template <class F>
void GridModel::notify(F f) {
  // A copy, so an observer may remove itself while being told.
  auto observers = observers_;
  // An observer added during the round is first told of the next change. One taken off by another
  // observer still gets its call in this round, so it must live until the round ends.
  for (GridModelObserver* o : observers) f(*o);
}

// Expects counts that are not negative; its callers raise them to 0 first. It tells no observer,
// which is left to setRows and setCols.
void GridModel::resize(int rows, int cols) {
  std::vector<std::string> cells(static_cast<std::size_t>(rows) * cols);
  std::vector<char> typed(cells.size(), 0);
  for (int r = 0; r < std::min(rows, rows_); ++r)
    for (int c = 0; c < std::min(cols, cols_); ++c) {
      // Cells lie row after row, so a new column count shifts every later row: going from 3 to 4
      // columns, cell (1, 0) moves from index 3 to 4. That is why the cells are carried over one
      // by one into a new vector.
      cells[static_cast<std::size_t>(r) * cols + c] = std::move(cells_[static_cast<std::size_t>(r) * cols_ + c]);
      typed[static_cast<std::size_t>(r) * cols + c] = typed_[static_cast<std::size_t>(r) * cols_ + c];
    }
  cells_ = std::move(cells);
  typed_ = std::move(typed);
  rows_ = rows;
  cols_ = cols;
  // Heading counts shrink with the grid but do not grow back when it is enlarged again.
  fixedRows_ = std::min(fixedRows_, rows_);
  fixedCols_ = std::min(fixedCols_, cols_);
  // In a direction with no cells the index rests at 0, although no such cell exists; reading the
  // current cell then throws.
  auto hold = [](int v, int n) { return std::clamp(v, 0, n > 0 ? n - 1 : 0); };
  row_ = hold(row_, rows_);
  rowSel_ = hold(rowSel_, rows_);
  col_ = hold(col_, cols_);
  colSel_ = hold(colSel_, cols_);
}

void GridModel::setRows(int rows) {
  resize(std::max(rows, 0), cols_);
  notify([&](GridModelObserver& o) { o.gridShapeChanged(*this); });
}

void GridModel::setCols(int cols) {
  resize(rows_, std::max(cols, 0));
  notify([&](GridModelObserver& o) { o.gridShapeChanged(*this); });
}

void GridModel::setFixedRows(int fixedRows) {
  // A count equal to rows_ is allowed and makes every row a heading. The current cell stays where
  // it is, even if it now lies in a heading.
  if (fixedRows < 0 || fixedRows > rows_) outOfRange();
  fixedRows_ = fixedRows;
  notify([&](GridModelObserver& o) { o.gridShapeChanged(*this); });
}

void GridModel::setFixedCols(int fixedCols) {
  if (fixedCols < 0 || fixedCols > cols_) outOfRange();
  fixedCols_ = fixedCols;
  notify([&](GridModelObserver& o) { o.gridShapeChanged(*this); });
}

void GridModel::checkRow(int row) const {
  if (row < 0 || row >= rows_) outOfRange();
}

void GridModel::checkCol(int col) const {
  if (col < 0 || col >= cols_) outOfRange();
}

const std::string& GridModel::textMatrix(int row, int col) const {
  checkRow(row);
  checkCol(col);
  return cells_[static_cast<std::size_t>(row) * cols_ + col];
}

void GridModel::setTextMatrix(int row, int col, const std::string& text) {
  checkRow(row);
  checkCol(col);
  const std::size_t at = static_cast<std::size_t>(row) * cols_ + col;
  std::string& cell = cells_[at];
  // Setting the same text again tells nobody. A cell typed by the person goes on even with equal
  // text, because its typed mark has to be cleared and a view may show that mark.
  if (cell == text && !typed_[at]) return;
  cell = text;
  typed_[at] = 0;
  notify([&](GridModelObserver& o) { o.gridCellChanged(*this, row, col); });
}

void GridModel::setTypedText(const std::string& text) {
  checkRow(row_);
  checkCol(col_);
  const std::size_t at = static_cast<std::size_t>(row_) * cols_ + col_;
  // The mirror of the test in setTextMatrix: equal text is skipped only if the cell is already
  // marked as typed.
  if (cells_[at] == text && typed_[at]) return;
  cells_[at] = text;
  typed_[at] = 1;
  notify([&](GridModelObserver& o) { o.gridCellChanged(*this, row_, col_); });
}

bool GridModel::typedByPerson(int row, int col) const {
  checkRow(row);
  checkCol(col);
  return typed_[static_cast<std::size_t>(row) * cols_ + col] != 0;
}

void GridModel::setRow(int row) { setCurrentCell(row, col_); }
void GridModel::setCol(int col) { setCurrentCell(row_, col); }

void GridModel::setCurrentCell(int row, int col) {
  // Both checks come before any field is written, so a throw leaves the old current cell and
  // selection whole.
  checkRow(row);
  checkCol(col);
  // Compared before the fields are overwritten. With the current cell at (1, 1) and the selection
  // reaching (3, 2), setting (1, 1) again collapses the selection, so only gridSelectionChanged is
  // sent.
  bool moved = row != row_ || col != col_;
  bool selectionMoved = row != rowSel_ || col != colSel_;
  row_ = rowSel_ = row;
  col_ = colSel_ = col;
  if (moved) notify([&](GridModelObserver& o) { o.gridCurrentCellChanged(*this); });
  if (selectionMoved) notify([&](GridModelObserver& o) { o.gridSelectionChanged(*this); });
}

void GridModel::setSelection(int row1, int col1, int row2, int col2) {
  checkRow(row1);
  checkCol(col1);
  checkRow(row2);
  checkCol(col2);
  bool moved = row1 != row_ || col1 != col_;
  // A moved current cell counts as a changed selection too, since it is one corner of the range.
  bool changed = moved || row2 != rowSel_ || col2 != colSel_;
  row_ = row1;
  col_ = col1;
  rowSel_ = row2;
  colSel_ = col2;
  if (moved) notify([&](GridModelObserver& o) { o.gridCurrentCellChanged(*this); });
  if (changed) notify([&](GridModelObserver& o) { o.gridSelectionChanged(*this); });
}

std::string GridModel::clip() const {
  std::string out;
  // An empty grid still has its indexes at 0, so without this test the loops would run once and
  // read a cell that is not there.
  if (rows_ == 0 || cols_ == 0) return out;
  // Works from the ordered edges, so a selection from (3, 2) back to (2, 1) gives row 2 before row
  // 3 and column 1 before column 2.
  for (int r = selectionTop(); r <= selectionBottom(); ++r) {
    if (r != selectionTop()) out += '\r';
    for (int c = selectionLeft(); c <= selectionRight(); ++c) {
      if (c != selectionLeft()) out += '\t';
      out += cells_[static_cast<std::size_t>(r) * cols_ + c];
    }
  }
  return out;
}

// Headings are blanked as well, unlike in clearGridCells. Going through setTextMatrix clears the
// typed marks and tells observers of each cell that changes.
void GridModel::clearAll() {
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) setTextMatrix(r, c, std::string());
}

void GridModel::addObserver(GridModelObserver* observer) {
  // Adding an observer twice keeps one entry, so it is told once per change. The model stores the
  // bare pointer and does not own the observer.
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) observers_.push_back(observer);
}

void GridModel::removeObserver(GridModelObserver* observer) {
  // Removing an observer that is not listed does nothing.
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace orvalis

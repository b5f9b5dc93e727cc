// The cells of a grid, in plain C++. Windows that show a grid keep its cells
// here and let a table widget show them, so that savers and reports read the
// same cells the operator sees without touching a widget.
//
// The model works like the program's grids always have: `rows` by `cols`
// cells of text, counted from 0, the first `fixedRows` rows and `fixedCols`
// columns being headings; a current cell (`row`, `col`) whose `text` can be
// read and set; and a selected range from the current cell to
// (`rowSel`, `colSel`), whose text `clip` gives with cells separated by a tab
// and rows by a carriage return.
//
// Setting the current cell or reading a cell outside the grid throws a
// `NumberedError` (381, "Subscript out of range").
#pragma once

#include <string>
#include <vector>

#include "shell/helpers/NumberedError.h"

namespace orvalis {

class GridModel;

// Told of every change, so a view can follow the model.
class GridModelObserver {
 public:
  virtual ~GridModelObserver() = default;
  virtual void gridShapeChanged(const GridModel&) {}
  virtual void gridCellChanged(const GridModel&, int row, int col) {}
  virtual void gridCurrentCellChanged(const GridModel&) {}
  virtual void gridSelectionChanged(const GridModel&) {}
  // The model is being destroyed: an observer that outlives it lets go.
  virtual void gridModelDestroyed(const GridModel&) {}
};

class GridModel {
 public:
  static constexpr long kSubscriptOutOfRange = 381;

  GridModel(int rows = 2, int cols = 2, int fixedRows = 1, int fixedCols = 1);
  // Copies take the cells, never the observers; assigning tells this model's
  // observers that everything changed.
  GridModel(const GridModel& other);
  GridModel& operator=(const GridModel& other);
  ~GridModel();

  // Shape. Resizing keeps the text of the cells that remain and keeps the
  // current cell and selection inside the grid.
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int fixedRows() const { return fixedRows_; }
  int fixedCols() const { return fixedCols_; }
  void setRows(int rows);
  void setCols(int cols);
  void setFixedRows(int fixedRows);
  void setFixedCols(int fixedCols);

  // Any cell. A text the program sets stands for a value it read or worked
  // out.
  const std::string& textMatrix(int row, int col) const;
  void setTextMatrix(int row, int col, const std::string& text);
  // The current cell's text as the person's keys left it: the person's own
  // value, until the program sets the cell again. Who put a value there
  // chooses only how a value outside the cell's field is marked; it is
  // refused by every command that needs it whoever put it there
  // (TypedValueRefusal.h).
  void setTypedText(const std::string& text);
  bool typedByPerson(int row, int col) const;

  // The current cell. Setting it also collapses the selection onto it.
  int row() const { return row_; }
  int col() const { return col_; }
  void setRow(int row);
  void setCol(int col);
  void setCurrentCell(int row, int col);
  const std::string& text() const { return textMatrix(row_, col_); }
  void setText(const std::string& text) { setTextMatrix(row_, col_, text); }

  // The selection: from the current cell to (rowSel, colSel), either way round.
  int rowSel() const { return rowSel_; }
  int colSel() const { return colSel_; }
  // Current cell at (row1, col1), selection reaching (row2, col2).
  void setSelection(int row1, int col1, int row2, int col2);
  int selectionTop() const { return row_ < rowSel_ ? row_ : rowSel_; }
  int selectionBottom() const { return row_ < rowSel_ ? rowSel_ : row_; }
  int selectionLeft() const { return col_ < colSel_ ? col_ : colSel_; }
  int selectionRight() const { return col_ < colSel_ ? colSel_ : col_; }

  // The selected range as text: cells separated by a tab, rows by a carriage
  // return, nothing after the last cell.
  std::string clip() const;

  // Empties every cell, keeping the shape.
  void clearAll();

  void addObserver(GridModelObserver* observer);
  void removeObserver(GridModelObserver* observer);

 private:
  void checkRow(int row) const;
  void checkCol(int col) const;
  void resize(int rows, int cols);
  template <class F>
  void notify(F f);

  int rows_ = 0;
  int cols_ = 0;
  int fixedRows_ = 0;
  int fixedCols_ = 0;
  int row_ = 0;
  int col_ = 0;
  int rowSel_ = 0;
  int colSel_ = 0;
  std::vector<std::string> cells_;
  std::vector<char> typed_;
  std::vector<GridModelObserver*> observers_;
};

}  // namespace orvalis

// Shows a grid model in a QTableWidget and keeps the two in step: the model's
// cells, shape, current cell and selection appear in the table; the
// operator's edits, current cell and selection go back to the model. Fixed
// rows and columns are shown as heading cells (shaded, not editable), and
// the table's own headers are hidden, as the model's fixed cells are the
// headings. The person's current cell never stands on a heading: the keys
// that move it (Ctrl+Home) stop at the first cell under and beside them, so
// no typing reaches a heading or a row label; arriving by Tab where the
// program left it, the person starts at the first value cell, and a grid
// only passed through by Tab is left with no cell painted as chosen. The
// binding belongs to the table; a model destroyed first unbinds it.
//
// The keyboard is only ever on a cell the screen shows: a column or row laid
// out with no width or height (a curve the view does not have) is passed
// over by the arrow keys, by arriving and by Tab, wherever the program left
// the current cell; so no typing lands where nobody sees it, and a reader
// never hears a cell that is not there. A grid whose Tab moves a cell on
// (tabWithinGrid) goes along the row's cells that show, and at the row's
// last the key goes on to the next control of the window.
//
// A screen reader hears each cell with its place: the table's own headers,
// hidden, carry the model's headings (the column's title, the row's
// frequency), which the toolkit hands a reader as the cell's header cells;
// a cell whose curve stands at another frequency than the rest of its row
// says its own in its name. A grid with no headings of its own reads none:
// the numbers of hidden rows and columns stand for nothing on the screen. A
// cell that stands for no place (the blank row under the last frequency)
// takes no typing. A value there that its field does not take stays,
// marked (`setCellFields`), whoever put it there.
#pragma once

#include <QObject>
#include <functional>
#include <QTableWidget>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/TypedNumber.h"
#include "shell/helpers/GridHeadings.h"
#include "shell/helpers/GridModel.h"

namespace orvalis::ui {

class GridTableBinding : public QObject, private GridModelObserver {
  Q_OBJECT

 public:
  GridTableBinding(QTableWidget* table, GridModel* model);
  ~GridTableBinding() override;

  // Whether the operator may type into the non-fixed cells (off by default).
  void setEditable(bool editable);

  // A small grid of a few fixed rows and columns (three frequencies, a
  // distortion table) is as large as its cells, whole, with no scroll bars:
  // a grid that shows two of its three columns or half a row is unreadable.
  void setShowsAllCells(bool whole);

  // The heading cells (the model's fixed rows) fitted to their captions as
  // they change (fitHeadingCells); with `mergeFirstRow`, neighbouring equal
  // captions of the first row are drawn as one cell ("Curve - 1" over its
  // two columns).
  void setHeadingsFitted(bool fitted, bool mergeFirstRow = false);

  // Every column at least as wide as the texts of its cells, so that a value
  // ("Chamber(Coupler)") is never cut; the grid scrolls across instead.
  void setColumnsFitCells(bool fit);
  bool isEditable() const { return editable_; }

  // A grid that continues the one above it under the same headings (a row
  // of maxima under a table of values) reads its columns' titles from that
  // grid's headings, as a person reads them down the screen. The model must
  // outlive the binding.
  void setColumnTitlesFrom(const GridModel* above);

  // The captions a window shows for the grid's columns and rows outside it
  // (labels over and beside a grid with no heading cells of its own): read
  // with the cells as headings (GridHeadings), shown again when they change.
  void setOutsideHeadings(OutsideHeadings outside);

  // The field of each cell that takes typed numbers (nothing for a cell that
  // takes none): a value the field does not take is marked where it stands,
  // tinted and with the words as its tip and its description, for as long
  // as the cell holds it (TypedNumber.h), typed or put there by the program
  // (copied, opened, received), as every command refuses it alike. Cells
  // are looked at again when the fields change (`refresh`).
  //
  // In such a grid Ctrl+A chooses the current cell's whole value: the next
  // key typed replaces it (`wholeValueChosen` tells the window that reads
  // the keys). It is no character for the reader, it moves no cell, and no
  // shortcut of the window takes it from the grid, as none takes it from a
  // box.
  using CellField = std::function<std::optional<NumberField>(int row, int col)>;
  void setCellFields(CellField fields);

  QTableWidget* table() const { return table_; }

 signals:
  // Ctrl+A in a grid that takes typed numbers: the next key replaces the
  // current cell's value.
  void wholeValueChosen();

 public:
  GridModel* model() const { return model_; }
  void unbind();

  // Shows the whole model again.
  void refresh();

  // Tab in a grid that moves a cell on with it: the current cell goes to
  // the next cell of its row the screen shows (the one before, `backwards`).
  // False where there is none: the key then takes the keyboard on out of
  // the grid, as Tab does everywhere else.
  bool tabToNextCell(bool backwards);

 private:
  void gridShapeChanged(const GridModel&) override;
  void gridCellChanged(const GridModel&, int row, int col) override;
  void gridCurrentCellChanged(const GridModel&) override;
  void gridSelectionChanged(const GridModel&) override;
  void gridModelDestroyed(const GridModel&) override {
    headings_.reset();
    model_ = nullptr;
  }
  bool eventFilter(QObject* watched, QEvent* event) override;

  void showCell(int row, int col);
  // The mark of a value outside its cell's field, or none.
  void showOutsideMark(QTableWidgetItem* item, int row, int col);
  // The headings a screen reader reads with the cells: every row and column
  // after the heading cells changed, or one row after a cell of it did.
  void showHeadings();
  void showRowHeading(int row);
  // The headings read afresh from the model's heading cells and the ones
  // outside it.
  void readHeadings();
  // A cell's name where its row's or column's header cannot say its place
  // (`rowShared`: the row's header says it): the place, then its text.
  void showCellName(int row, int col, bool rowShared);
  void showSelection();
  void takeEdit(QTableWidgetItem* item);
  // `leftward`: the person moved left, and a hidden column is passed over
  // to the left.
  void takeCurrentCell(int row, int col, bool leftward = false);
  void takeSelection();
  // The cell nearest (row, col) that is no heading and that the screen
  // shows (the nearest column to its right, else to its left); (row, col)
  // itself when the grid has no such cell.
  std::pair<int, int> shownValueCell(int row, int col, bool leftFirst = false) const;
  bool columnShown(int col) const;
  bool rowShown(int row) const;
  // A column hidden under the keyboard (a view changed while the person is
  // in the grid): the current cell goes to the nearest that shows.
  void leaveHiddenColumn();

  QTableWidget* table_;
  GridModel* model_;
  // The model's headings as its heading cells read now.
  std::unique_ptr<GridHeadings> headings_;
  const GridModel* titlesFrom_ = nullptr;
  OutsideHeadings outside_;
  CellField cellFields_;
  // The current cell the last mark was drawn for, whose value ends when the
  // person leaves it.
  std::pair<int, int> markedCurrent_{-1, -1};
  // Per column: the heading every value cell of it has, nullopt where they
  // stand at different places (the column's header says none then).
  std::vector<std::optional<std::string>> sharedColumns_;
  bool editable_ = false;
  bool showsAllCells_ = false;
  bool headingsFitted_ = false;
  bool mergeFirstRow_ = false;
  bool columnsFitCells_ = false;
  void fitToTexts();
  bool updating_ = false;
  // Whether the current cell is where the person moved it, not where the
  // program left it.
  bool personMoved_ = false;
  // Set while the grid puts the arriving person on its first value cell.
  bool arriving_ = false;
  // Whether the person has moved, typed or chosen in the grid since it last
  // took the keyboard.
  bool workedSinceFocus_ = false;
};

// Binds `model` to `table`; the binding is a child of the table.
GridTableBinding* bindGrid(QTableWidget* table, GridModel* model);

// Widens each column of `table` to the longest word of its heading cells (the
// first `fixedRows` rows) and makes each heading row as tall as its wrapped
// captions, so that no heading reads "Thre..." at this platform's fonts.
// Columns hidden (width 0) stay hidden; cells spanning columns are left to
// the columns they span.
void fitHeadingCells(QTableWidget* table, int fixedRows);

// Sizes `table` to show every row and column it has, whole.
void showAllCells(QTableWidget* table);

// Tab (or Shift+Tab, `backwards`) in a bound grid whose Tab moves a cell on:
// true when the current cell moved along its row; false when the row has no
// further cell that shows, or the grid is not bound, and the key is to take
// the keyboard out of the grid.
bool tabWithinGrid(QTableWidget* table, bool backwards);

}  // namespace orvalis::ui

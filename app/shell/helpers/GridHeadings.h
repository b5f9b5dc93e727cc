// Where a cell of a grid stands, in words: the title of its column and the
// heading of its row, as a person reading the grid would say them ("250 Hz",
// "Air HTL"). A screen reader reads them with the cell, so a value is heard
// with its place, not as a bare number under numbered headers.
//
// The headings are the grid's own fixed cells:
// - A column's title is its lowest heading, with the headings above it
//   where that alone would not tell it from another column ("HTL" stands
//   under both "Air" and "Bone": "Air HTL").
// - A row's heading is the frequency the row stands for, read from the
//   nearest frequency column at or to the left of the cell (a column whose
//   headings say "Freq..." or "(Hz)"), with its unit: in the grids that
//   pair a frequency column with each curve's values, each curve's values
//   stand at the frequencies of their own pair. An input/output grid's
//   rows stand at the input levels of its "In" columns, and each output
//   reads its own ("In 50 dBSPL"); a polar curve's at the angles of its
//   "Angle" column. Grids whose rows are not frequencies or levels read the
//   row's fixed cells ("Curve - 2").
// - A grid laid out the other way round, a row of frequencies over each
//   curve's row of values (captioned so beside the grid), heads the columns
//   of the values by the frequencies above them, as a frequency column
//   heads the rows beside it.
// - A grid with no heading cells of its own, captioned by labels beside it,
//   is given those captions as headings standing outside it, over (or
//   before) its own heading cells, and reads them as it reads its own.
// - A value cell in a row whose heading is blank (the spare row under the
//   last frequency) stands for no place: what is typed there belongs to
//   nothing the program stores, so it takes no typing. A grid that names
//   none of its rows has no such cell.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/helpers/GridModel.h"

namespace orvalis {

// The headings of a grid's columns and rows standing outside it, by
// column and by row; blank for none.
struct OutsideHeadings {
  std::vector<std::string> columns;
  std::vector<std::string> rows;
};

class GridHeadings {
 public:
  // Reads the heading rows of `model` as they are now, under `outside`; the
  // rows' own headings are read from the model when asked. The model must
  // outlive this.
  explicit GridHeadings(const GridModel& model, OutsideHeadings outside = {});

  // The title of `col`: empty for a grid with no heading rows.
  const std::string& columnTitle(int col) const;

  // The heading of `col` for the cell in `row`: the frequency a row of
  // frequencies above the cell gives it, else the column's title.
  std::string columnHeading(int row, int col) const;

  // The one heading every value cell of `col` has (the blank ones aside):
  // nullopt when the cells stand at different frequencies.
  std::optional<std::string> sharedColumnHeading(int col) const;

  // Whether `row` holds the frequencies of the values below it.
  bool isPlaceRow(int row) const;

  // The heading of `row` for the cell in `col`: empty for a heading cell
  // and where the grid gives its rows none.
  std::string rowHeading(int row, int col) const;

  // The one heading every value cell of `row` has (the blank ones aside):
  // nullopt when the curves of the row stand at different frequencies.
  std::optional<std::string> sharedRowHeading(int row) const;

  // A value cell whose row stands for nothing: the grid gives its rows
  // headings and this one's is blank.
  bool standsForNoPlace(int row, int col) const;

 private:
  // The column whose cells give the rows' headings for the cells of `col`;
  // -1 when the rows are read from the fixed columns instead.
  int labelColumn(int col) const;
  int findLabelColumn(int col) const;
  // The row of frequencies above the value cell in `row`; -1 for none.
  int labelRow(int row) const;
  // The heading texts of `row` before its cells: its outside heading and
  // its fixed cells.
  std::vector<std::string> rowTexts(int row) const;
  // Whether any row is named in the column (or fixed columns) that names
  // the rows of the cells of `col`.
  bool rowsHaveHeadings(int col) const;

  const GridModel& model_;
  OutsideHeadings outside_;
  std::vector<std::string> titles_;
  // Per column: whether its headings make it a frequency column or an
  // input-level column, and the unit its values are in.
  std::vector<bool> frequencyColumn_;
  std::vector<bool> inputColumn_;
  std::vector<std::string> unit_;
  std::vector<int> labelColumn_;
  // Per row: whether it is a row of frequencies, and their unit.
  std::vector<bool> placeRow_;
  std::vector<std::string> rowUnit_;
  std::vector<int> labelRow_;
};

// The place of one cell, for a window's key handler: whether it stands for
// no place (see above).
bool cellStandsForNoPlace(const GridModel& model, int row, int col);

}  // namespace orvalis

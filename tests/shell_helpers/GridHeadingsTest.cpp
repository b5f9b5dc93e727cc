// The place of a grid's cells in words, read from the kinds of grid the
// windows lay out: an audiogram's ear grid with its merged group headings
// and spare row, an assessment grid with one group over many columns, the
// coupler tests' data grids that pair a frequency column with each curve,
// their input/output grids that pair an input level with each output,
// a grid of curve rows, one whose heading column names no row, a grid
// with no headings at all, and grids captioned beside them (a polar curve's
// angles and levels, a table of frequency rows over rows of values).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/helpers/GridHeadings.h"

namespace orvalis {
namespace {

GridModel grid(int fixedRows, int fixedCols, const std::vector<std::vector<std::string>>& cells) {
  GridModel model(static_cast<int>(cells.size()), static_cast<int>(cells.front().size()), fixedRows, fixedCols);
  for (std::size_t r = 0; r < cells.size(); ++r)
    for (std::size_t c = 0; c < cells[r].size(); ++c)
      model.setTextMatrix(static_cast<int>(r), static_cast<int>(c), cells[r][c]);
  return model;
}

struct Cell {
  int row, col;
  std::string title, heading;
  bool noPlace;
};

struct Case {
  const char* name;
  std::function<GridModel()> make;
  std::vector<Cell> cells;
  // The heading the row's header can carry for all its cells, by row;
  // nullopt where the row's curves stand at different frequencies.
  std::vector<std::pair<int, std::optional<std::string>>> sharedRows;
  // The captions a window shows for the grid outside it.
  OutsideHeadings outside = {};
  // The heading the column's header can carry for all its cells, by column.
  std::vector<std::pair<int, std::optional<std::string>>> sharedColumns = {};
};

TEST(GridHeadings, EachCellReadsItsFrequencyAndItsColumnsTitle) {
  const std::vector<Case> cases = {
      {"ear grid",
       [] {
         return grid(2, 1, {{"Freq. (Hz)", "Air", "Air", "Bone", "Target"},
                            {"Freq. (Hz)", "HTL", "UCL", "HTL", "Target"},
                            {"250", "30", "", "", ""},
                            {"", "", "", "", ""}});
       },
       {{2, 1, "Air HTL", "250 Hz", false},
        {2, 2, "UCL", "250 Hz", false},
        {2, 3, "Bone HTL", "250 Hz", false},
        {2, 4, "Target", "250 Hz", false},
        {3, 4, "Target", "", true},
        {0, 1, "Air HTL", "", false},
        {2, 0, "Freq. (Hz)", "", false}},
       {{2, "250 Hz"}, {3, ""}}},
      {"assessment grid",
       [] {
         return grid(2, 1, {{"", "Audiometric Information", "Audiometric Information"},
                            {"Frequency (Hz)", "AC Threshold (HL)", "BC Threshold (HL)"},
                            {"250", "", "10"},
                            {"8000", "", ""}});
       },
       {{2, 1, "AC Threshold (HL)", "250 Hz", false}, {3, 2, "BC Threshold (HL)", "8000 Hz", false}},
       {{3, "8000 Hz"}}},
      {"paired data grid",
       [] {
         return grid(2, 0, {{"Curve - 1", "Curve - 1", "Curve - 2", "Curve - 2"},
                            {"Freq.(Hz)", " (dB)", "Freq.(Hz)", " (dB)"},
                            {"1000", "110.3", "1000", "95"},
                            {"1250", "111", "2000", "80"},
                            {"", "", "", ""}});
       },
       {{2, 1, "Curve - 1 (dB)", "1000 Hz", false},
        {3, 1, "Curve - 1 (dB)", "1250 Hz", false},
        {3, 3, "Curve - 2 (dB)", "2000 Hz", false},
        {2, 2, "Curve - 2 Freq.(Hz)", "", false},
        {4, 3, "Curve - 2 (dB)", "", true}},
       {{2, "1000 Hz"}, {3, std::nullopt}}},
      {"input/output grid",
       [] {
         return grid(1, 0, {{"In(dBSPL)", "Out (dBSPL)"}, {"50", "87"}, {"55", "91.5"}, {"", ""}});
       },
       {{1, 1, "Out (dBSPL)", "In 50 dBSPL", false},
        {2, 1, "Out (dBSPL)", "In 55 dBSPL", false},
        {1, 0, "In(dBSPL)", "", false},
        {3, 1, "Out (dBSPL)", "", true}},
       {{1, "In 50 dBSPL"}}},
      {"input/output grid of each frequency",
       [] {
         return grid(2, 0, {{"I/O 250 Hz", "I/O 250 Hz", "I/O 500 Hz", "I/O 500 Hz"},
                            {"In (dB)", "Out (dB)", "In (dB)", "Out (dB)"},
                            {"50", "80", "50", "82"},
                            {"60", "88", "", ""}});
       },
       {{2, 1, "I/O 250 Hz Out (dB)", "In 50 dB", false},
        {3, 3, "I/O 500 Hz Out (dB)", "", true},
        {3, 1, "I/O 250 Hz Out (dB)", "In 60 dB", false}},
       {{2, "In 50 dB"}, {3, "In 60 dB"}}},
      {"curve rows",
       [] {
         return grid(1, 1, {{"", "Curve Prm.1", "Curve Prm.2"}, {"Curve - 1", "a", "b"}, {"", "", ""}});
       },
       {{1, 2, "Curve Prm.2", "Curve - 1", false}, {2, 1, "Curve Prm.1", "", true}},
       {{1, "Curve - 1"}}},
      {"kilohertz",
       [] { return grid(1, 1, {{"Freq. (kHz)", "Gain"}, {"0.5", "20"}}); },
       {{1, 1, "Gain", "0.5 kHz", false}},
       {}},
      {"rows named nowhere",
       [] { return grid(1, 1, {{"", "Hz"}, {"", "250"}, {"", ""}}); },
       {{2, 1, "Hz", "", false}},
       {{1, ""}}},
      {"no headings",
       [] { return grid(0, 0, {{"95", "", "NR"}}); },
       {{0, 0, "", "", false}, {0, 1, "", "", false}},
       {{0, ""}}},
      {"polar curve, captioned beside the grid",
       [] { return grid(0, 0, {{"0\xC2\xB0", "81"}, {"15\xC2\xB0", "80.8"}, {"", ""}}); },
       {{1, 1, "CRV -1- dBSPL", "15\xC2\xB0", false},
        {0, 0, "CRV -1- Angle", "", false},
        {2, 1, "CRV -1- dBSPL", "", true}},
       {{1, "15\xC2\xB0"}},
       {{"CRV -1- Angle", "CRV -1- dBSPL"}, {}}},
      {"rows of frequencies over rows of values, captioned beside the grid",
       [] { return grid(0, 0, {{"1000", "2000"}, {"14", "12.5"}, {"2000", ""}, {"18", ""}}); },
       {{1, 0, "1000 Hz", "CRV -1- dBGain", false},
        {3, 0, "2000 Hz", "CRV -2- dBGain", false},
        {1, 1, "2000 Hz", "CRV -1- dBGain", false},
        {0, 0, "", "CRV -1- Frequency (Hz)", false}},
       {{1, "CRV -1- dBGain"}, {2, "CRV -2- Frequency (Hz)"}},
       {{}, {"CRV -1- Frequency (Hz)", "CRV -1- dBGain", "CRV -2- Frequency (Hz)", "CRV -2- dBGain"}},
       {{0, std::nullopt}, {1, "2000 Hz"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const GridModel model = k.make();
    const GridHeadings headings(model, k.outside);
    for (const Cell& cell : k.cells) {
      SCOPED_TRACE(std::to_string(cell.row) + "," + std::to_string(cell.col));
      EXPECT_EQ(headings.columnHeading(cell.row, cell.col), cell.title);
      EXPECT_EQ(headings.rowHeading(cell.row, cell.col), cell.heading);
      EXPECT_EQ(headings.standsForNoPlace(cell.row, cell.col), cell.noPlace);
      // A window's key handler knows only the grid's own cells: it agrees
      // wherever the grid's headings are all inside it.
      if (k.outside.columns.empty() && k.outside.rows.empty())
        EXPECT_EQ(cellStandsForNoPlace(model, cell.row, cell.col), cell.noPlace);
    }
    for (const auto& [row, shared] : k.sharedRows) EXPECT_EQ(headings.sharedRowHeading(row), shared) << "row " << row;
    for (const auto& [col, shared] : k.sharedColumns)
      EXPECT_EQ(headings.sharedColumnHeading(col), shared) << "column " << col;
  }
}

TEST(GridHeadings, AskedOutsideTheGridSaysNothing) {
  const GridModel model = grid(1, 1, {{"Freq. (Hz)", "HTL"}, {"250", "30"}});
  const GridHeadings headings(model);
  for (auto [row, col] : {std::pair{-1, 1}, std::pair{2, 1}, std::pair{1, 2}, std::pair{1, -1}}) {
    EXPECT_EQ(headings.rowHeading(row, col), "");
    EXPECT_FALSE(headings.standsForNoPlace(row, col));
  }
  EXPECT_EQ(headings.columnTitle(5), "");
}

}  // namespace
}  // namespace orvalis

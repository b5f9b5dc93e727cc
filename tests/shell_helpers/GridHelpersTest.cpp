// The grid model and the grid blanking and copying helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/helpers/RecordingPointerSink.h"
#include "shell/helpers/ClipboardPort.h"
#include "shell/helpers/GridHelpers.h"
#include "shell/helpers/GridModel.h"
#include "shell/ScriptedMessageBoxes.h"

using namespace orvalis;

namespace {

// A 5 x 5 grid with one fixed row and column; every cell holds "r,c".
struct FilledGrid : ::testing::Test {
  // The arguments are rows, columns, fixed rows and fixed columns, so row 0 and column 0 are the
  // headings.
  GridModel grid{5, 5, 1, 1};
  ScriptedMessageBoxes boxes;
  void SetUp() override {
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 5; ++c) grid.setTextMatrix(r, c, std::to_string(r) + "," + std::to_string(c));
  }
  // The grid's cells as rows of "x" (text kept) and "." (blank).
  std::vector<std::string> shape() const {
    // One string for each row and one character for each cell: "x.xxx" is a row with only column 1
    // blank.
    std::vector<std::string> out;
    for (int r = 0; r < grid.rows(); ++r) {
      std::string line;
      for (int c = 0; c < grid.cols(); ++c) line += grid.textMatrix(r, c).empty() ? '.' : 'x';
      out.push_back(line);
    }
    return out;
  }
};

using Shape = std::vector<std::string>;

}  // namespace

// The person's cell and selection: no blanker moves them.
struct PlacedGrid : FilledGrid {
  // The base SetUp must run first to fill the cells; the selection then runs from row 2, column 1
  // to row 3, column 2, among the cells the tests blank.
  void SetUp() override {
    FilledGrid::SetUp();
    grid.setSelection(2, 1, 3, 2);
  }
  // Runs after the body of each test on this fixture, so a blanker that moves the current cell or
  // the selection fails its test though the body never mentions them.
  void TearDown() override {
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.col(), 1);
    EXPECT_EQ(grid.rowSel(), 3);
    EXPECT_EQ(grid.colSel(), 2);
  }
};

TEST_F(PlacedGrid, ClearGridColHoldsTheColumnToTheLastOne) {
  // The row comes before the column here. Column 99 is lowered to 4, the last, and starting at row
  // 0 blanks the heading cell too.
  ClearGridCol(grid, 0, 99);
  EXPECT_EQ(shape(), (Shape{"xxxx.", "xxxx.", "xxxx.", "xxxx.", "xxxx."}));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(PlacedGrid, ClearGridColFromARowDownAndPastTheLastRow) {
  ClearGridCol(grid, 2, 1);
  EXPECT_EQ(shape(), (Shape{"xxxxx", "xxxxx", "x.xxx", "x.xxx", "x.xxx"}));
  // A first row past the end is no error for this helper: no cell changes and no box is shown,
  // whereas a negative row is reported.
  ClearGridCol(grid, 7, 3);  // nothing blanked
  EXPECT_EQ(shape(), (Shape{"xxxxx", "xxxxx", "x.xxx", "x.xxx", "x.xxx"}));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(PlacedGrid, ClearGridRowLowersTheCallersColumn) {
  int col = 99, row = 2;
  // The column comes before the row, the reverse of ClearGridCol. Both are variables because the
  // helper writes the lowered column back: 99 becomes 4.
  ClearGridRow(grid, col, row);
  EXPECT_EQ(col, 4);
  EXPECT_EQ(shape(), (Shape{"xxxxx", "xxxxx", "xxxx.", "xxxxx", "xxxxx"}));
  col = 2;
  // Blanks from the given column to the right end of that one row, here columns 2 to 4 of row 2.
  ClearGridRow(grid, col, row);
  EXPECT_EQ(shape(), (Shape{"xxxxx", "xxxxx", "xx...", "xxxxx", "xxxxx"}));
}

TEST_F(PlacedGrid, ClearGridRowColBlanksToTheBottomRight) {
  // Blanks the block from row 3, column 2 to the last cell: rows 3 and 4, columns 2 to 4.
  ClearGridRowCol(grid, 3, 2);
  EXPECT_EQ(shape(), (Shape{"xxxxx", "xxxxx", "xxxxx", "xx...", "xx..."}));
  ClearGridRowCol(grid, 0, 9);  // no clamping: nothing to blank
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(PlacedGrid, ClearGridCellsLeavesTheHeadings) {
  clearGridCells(grid);
  EXPECT_EQ(shape(), (Shape{"xxxxx", "x....", "x....", "x....", "x...."}));
}

// Each helper catches its own failure and shows a box, so nothing is thrown to the caller. The
// wording differs: ClearGridCol puts the number before the description, the other two after it.
TEST_F(FilledGrid, FailuresAreReportedInTheirOwnWords) {
  ClearGridCol(grid, -1, 1);
  // Column 0 is valid, so the failure comes from row 9, past the last row, 4.
  int col = 0, row = 9;
  ClearGridRow(grid, col, row);
  ClearGridRowCol(grid, -2, 0);
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"ClearGridCol_Error: 381. Subscript out of range",
                                                     "ClearGridRow_Error: Subscript out of range. 381",
                                                     "ClearGridRowCol_Error: Subscript out of range. 381"}));
  for (const auto& box : boxes.asked()) {
    EXPECT_EQ(box.title, "Orvalis");
    EXPECT_EQ(box.style, BoxStyle());
  }
}

TEST(GridModel, ResizingKeepsTheCellsThatRemain) {
  GridModel grid(3, 3, 1, 1);
  grid.setTextMatrix(1, 1, "kept");
  grid.setTextMatrix(2, 2, "dropped");
  // Puts the current cell in the row about to be removed; with two rows left it must fall back to
  // row 1.
  grid.setCurrentCell(2, 2);
  grid.setRows(2);
  grid.setCols(4);
  EXPECT_EQ(grid.textMatrix(1, 1), "kept");
  EXPECT_EQ(grid.textMatrix(1, 3), "");
  EXPECT_EQ(grid.row(), 1);
  // Growing again gives a blank row: text cut off by a smaller size does not come back.
  grid.setRows(3);
  EXPECT_EQ(grid.textMatrix(2, 2), "");
  // Row 3 equals the row count, so it is the first index out of range.
  EXPECT_THROW(grid.textMatrix(3, 0), NumberedError);
  EXPECT_THROW(grid.setCol(-1), NumberedError);
}

TEST(GridModel, ClipIsTheSelectedRangeInEitherDirection) {
  GridModel grid(3, 3, 0, 0);
  const char* cells[3][3] = {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) grid.setTextMatrix(r, c, cells[r][c]);
  // The corners are put in order before copying, giving rows 1 to 2 and columns 0 to 2. Tabs and
  // carriage returns stand only between cells and rows, with none at the end.
  grid.setSelection(2, 2, 1, 0);  // current cell bottom right, selection up-left
  EXPECT_EQ(grid.clip(), "d\te\tf\rg\th\ti");
  grid.setCurrentCell(0, 1);  // collapses the selection
  EXPECT_EQ(grid.clip(), "b");
}

TEST(GridModel, ObserversHearChangesButCopiesDoNotTakeThem) {
  struct Counter : GridModelObserver {
    int cells = 0, shapes = 0;
    void gridCellChanged(const GridModel&, int, int) override { ++cells; }
    void gridShapeChanged(const GridModel&) override { ++shapes; }
  } counter;
  GridModel grid(2, 2);
  // The counter is declared before the grid, so it outlives the grid that calls it.
  grid.addObserver(&counter);
  grid.setTextMatrix(1, 1, "x");
  grid.setTextMatrix(1, 1, "x");  // unchanged text: no news
  GridModel copy = grid;
  copy.setTextMatrix(1, 1, "y");
  // Assignment takes the cells but keeps the grid's own observer, which hears one change of shape
  // and no change of cell. That leaves one of each: the first "x" and this line.
  grid = copy;
  EXPECT_EQ(counter.cells, 1);
  EXPECT_EQ(counter.shapes, 1);
  EXPECT_EQ(grid.textMatrix(1, 1), "y");
}

TEST(GridCopy, WholeGridTextHasACarriageReturnAroundEveryRowAndATabAfterEveryCell) {
  GridModel grid(2, 2, 0, 0);
  grid.setTextMatrix(0, 0, "a");
  grid.setTextMatrix(0, 1, "b");
  grid.setTextMatrix(1, 0, "c");
  grid.setTextMatrix(1, 1, "d");
  // Each row has its own carriage return before and after it, so two stand together between rows,
  // and the last cell of a row has its tab too.
  EXPECT_EQ(wholeGridClipboardText(grid), "\ra\tb\t\r\rc\td\t\r");
  EXPECT_EQ(wholeGridClipboardText(GridModel(0, 0, 0, 0)), "");
}

TEST(GridCopy, CopiesGoToTheClipboardUnderTheHourglassThenShowTheArrow) {
  RecordingPointerSink sink;
  ScriptedMessageBoxes boxes;
  std::vector<std::string> clipboard;
  // Returning true reports success; the error text is then left alone.
  ClipboardWriterOverride recorder([&](const std::string& text, std::string&) {
    clipboard.push_back(text);
    return true;
  });
  GridModel grid(2, 3, 1, 0);
  grid.setTextMatrix(0, 0, "Hz");
  grid.setTextMatrix(0, 1, "dB");
  grid.setTextMatrix(1, 0, "250");
  grid.setTextMatrix(1, 1, "35.3");
  grid.setSelection(1, 0, 1, 1);
  copyFromMSHFlexGRID(grid);
  copySelectionFromMSHFlexGRID(grid);
  // The whole copy takes in the heading row and the blank third column, hence the third tab. The
  // selection is only the first two cells of row 1, with no tab or carriage return around them.
  EXPECT_EQ(clipboard, (std::vector<std::string>{"\rHz\tdB\t\t\r\r250\t35.3\t\t\r", "250\t35.3"}));
  EXPECT_EQ(sink.shown,
            (std::vector<std::int16_t>{kPointerHourglass, kPointerArrow, kPointerHourglass, kPointerArrow}));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(GridCopy, AClipboardFailureIsReportedAfterTheArrowComesBack) {
  RecordingPointerSink sink;
  ScriptedMessageBoxes boxes;
  ClipboardWriterOverride failing([](const std::string&, std::string& error) {
    // The writer's own words reach the box after the name of the copy that failed.
    error = "Can't open Clipboard";
    return false;
  });
  GridModel grid(2, 2);
  copyFromMSHFlexGRID(grid);
  copySelectionFromMSHFlexGRID(grid);
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"copyFromMSHFlexGRID_ERR: Can't open Clipboard",
                                                     "copySelectionFromMSHFlexGRID_ERR: Can't open Clipboard"}));
  EXPECT_EQ(sink.currentPointer(), kPointerArrow);
}

TEST(GridCopy, WithoutAClipboardTheCopySaysSo) {
  ScriptedMessageBoxes boxes;
  // No writer is installed here, and the copy reports that like any other clipboard failure.
  copyFromMSHFlexGRID(GridModel(2, 2));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "copyFromMSHFlexGRID_ERR: No clipboard is available");
}

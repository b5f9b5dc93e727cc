// The record list on the recording printer.
#include <gtest/gtest.h>

#include <algorithm>

#include "office/services/RecordListPrint.h"
#include "office/services/TableRowCells.h"
#include "print/RecordingPrinter.h"
#include "shell/ScriptedMessageBoxes.h"

namespace orvalis::office {
namespace {

using print::RecordedOperation;
using Kind = RecordedOperation::Kind;

std::vector<ListColumn> sevenColumns() {
  std::vector<ListColumn> columns;
  const double widths[] = {1870, 1400, 1350, 1590, 1780, 1670, 1440};
  for (int i = 0; i < 7; ++i) columns.push_back({"Col " + std::to_string(i), widths[i], true});
  return columns;
}

TEST(RecordListPrint, ScreenWidthsShareTheLineInProportion) {
  ScriptedMessageBoxes boxes;
  EXPECT_EQ(getGridColSettings(1000, sevenColumns()), (std::array<int, 7>{153, 117, 108, 126, 144, 135, 117}));
  auto hidden = sevenColumns();
  hidden[1].visible = false;
  hidden[2].widthTwips = 299;
  const auto w = getGridColSettings(1000, hidden);
  EXPECT_EQ(w[1], 0);
  EXPECT_EQ(w[2], 0);
  EXPECT_TRUE(boxes.asked().empty());
  auto eight = sevenColumns();
  eight.push_back({"x", 1000, true});
  EXPECT_EQ(getGridColSettings(1000, eight), (std::array<int, 7>{}));
  EXPECT_NE(boxes.last().text.find("getGridColSettings_Error: "), std::string::npos);
}

TEST(RecordListPrint, RowsPagesCaptionsAndFooter) {
  ScriptedMessageBoxes boxes;
  print::RecordingPrinter printer;
  RecordListInput in{"Client Records", sevenColumns(), {}};
  // (words of letters alone: a column of codes such as "r12" would take
  // its values' width first, and the rest would not be in proportion)
  for (int i = 0; i < 34; ++i)
    in.rows.push_back({std::string("r") + char('a' + i / 26) + char('a' + i % 26), "b", "c", "d", "e", "f", "g\nh"});
  ASSERT_TRUE(PrintList(printer, in));
  EXPECT_EQ(printer.jobState(), print::JobState::Ended);
  EXPECT_EQ(printer.pageCount(), 2);
  std::vector<RecordedOperation> firstCells, captions, footers, titles, named;
  for (const auto& op : printer.operationsOf(Kind::Text)) {
    if (!op.text.empty() && op.text[0] == 'r' && op.text.size() <= 3) firstCells.push_back(op);
    if (op.text == "Col 3") captions.push_back(op);
    // (the list's name at the foot, and in the header's box from page 2)
    if (op.text == "Client Records") (op.y1 > 900 ? footers : named).push_back(op);
    if (op.text == "List of Client Records") titles.push_back(op);
  }
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].page, 2);
  ASSERT_EQ(firstCells.size(), 34u);
  EXPECT_DOUBLE_EQ(firstCells[0].y1, 125);
  EXPECT_DOUBLE_EQ(firstCells[32].y1, 925);
  EXPECT_EQ(firstCells[32].page, 1);
  EXPECT_EQ(firstCells[33].page, 2);
  EXPECT_DOUBLE_EQ(firstCells[33].y1, 125);
  EXPECT_DOUBLE_EQ(firstCells[0].x1, 4);
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_NEAR(captions[0].x1, 415.8 + 4, 1e-9);
  ASSERT_EQ(footers.size(), 2u);
  EXPECT_DOUBLE_EQ(footers[0].x1, 0);
  EXPECT_DOUBLE_EQ(footers[0].y1, 965);
  EXPECT_EQ(titles.size(), 2u);
  // Dotted column rules at the left edges, the print widths (153, 117,
  // 108, 126, 144, 135 and 117, 900 in all) spread across the frame's 990.
  std::vector<double> edges;
  for (const auto& op : printer.operationsOf(Kind::Line))
    if (op.page == 1 && op.pen.style == print::LineStyle::Dot && op.x1 == op.x2) edges.push_back(op.x1);
  const std::vector<double> spread{0, 168.3, 297, 415.8, 554.4, 712.8, 861.3};
  ASSERT_EQ(edges.size(), spread.size());
  for (std::size_t i = 0; i < edges.size(); ++i) EXPECT_NEAR(edges[i], spread[i], 1e-9) << i;
  const auto texts = printer.operationsOf(Kind::Text);
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto& op) { return op.text == "g h"; }));
}

// A word or number that a line of its cell cannot hold at the table's
// smallest size (7 points here) is set smaller, down to the readable size,
// before it is broken inside; a cell whose words each fit a line takes its
// second line at the smallest size. (Letters 0.6 of their size wide, in a
// scale of points: at 6 points ten of them take 36.)
TEST(TableRowCells, AWordOrNumberIsSetSmallerBeforeItIsBroken) {
  struct Case {
    std::string text;
    double points;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"09/04/1950", 6, {"09/04/1950"}},
      // (a column that has no room for it even so)
      {"1,234,567.5", 6, {"1,234,567.", "5"}},
      {"Velocities", 6, {"Velocities"}},
      {"Seen 09/04", 7, {"Seen", "09/04"}},
      // (a code of letters and digits is one value too)
      {"CL-26-0047", 6, {"CL-26-0047"}},
      {"C-02139-4307", 6, {"C-02139-", "4307"}},
      // (a hyphen is where a word that is no number may break)
      {"Saint-Etienne", 7, {"Saint-", "Etienne"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    print::RecordingPrinter printer;
    printer.setScale(0, 0, 576, 756);
    const std::vector<PrintedCell> cells = fitRowCells(printer, {{0, 38, c.text}}, 9, 7);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_DOUBLE_EQ(cells[0].points, c.points);
    EXPECT_EQ(cells[0].lines, c.lines);
  }
}

TEST(RecordListPrint, AFailedPrintAbortsTheDocument) {
  ScriptedMessageBoxes boxes;
  print::RecordingPrinter printer;
  printer.failWhen([](const RecordedOperation& op) { return op.kind == Kind::Text && op.text == "boom"; });
  EXPECT_FALSE(PrintList(printer, {"Client Records", sevenColumns(), {{"boom"}}}));
  EXPECT_EQ(printer.jobState(), print::JobState::Aborted);
  EXPECT_NE(boxes.last().text.find("PrintList_Error: "), std::string::npos);
}

}  // namespace
}  // namespace orvalis::office

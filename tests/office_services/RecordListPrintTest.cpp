// The record list on the recording printer.
#include <gtest/gtest.h>

#include <numeric>

#include <algorithm>

#include "office/services/ListColumnWidths.h"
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
  // The columns stand where the list's widths put them (the rule of their
  // sharing is ColumnWidths below).
  print::RecordingPrinter measuring;
  measuring.setScale(0, 0, 1000, 1000);
  const std::array<double, 7> widths = listColumnWidths(measuring, in);
  std::vector<double> spread{0};
  for (std::size_t i = 0; i + 1 < widths.size(); ++i) spread.push_back(spread.back() + widths[i]);
  EXPECT_NEAR(spread.back() + widths.back(), 990, 1e-9);
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_NEAR(captions[0].x1, spread[3] + 4, 1e-9);
  ASSERT_EQ(footers.size(), 2u);
  EXPECT_DOUBLE_EQ(footers[0].x1, 0);
  EXPECT_DOUBLE_EQ(footers[0].y1, 965);
  EXPECT_EQ(titles.size(), 2u);
  // Dotted column rules at the left edges.
  std::vector<double> edges;
  for (const auto& op : printer.operationsOf(Kind::Line))
    if (op.page == 1 && op.pen.style == print::LineStyle::Dot && op.x1 == op.x2) edges.push_back(op.x1);
  ASSERT_EQ(edges.size(), spread.size());
  for (std::size_t i = 0; i < edges.size(); ++i) EXPECT_NEAR(edges[i], spread[i], 1e-9) << i;
  const auto texts = printer.operationsOf(Kind::Text);
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto& op) { return op.text == "g h"; }));
}

// How the columns share the frame, measured in the recording printer
// (letters 0.6 of their size wide, in a scale of points). The print widths
// of the seven screen widths above are 153, 117, 108, 126, 144, 135 and 117
// (900 in all), spread across the frame's 990 as 168.3, 128.7, 118.8,
// 138.6, 158.4, 148.5 and 128.7.
TEST(ColumnWidths, ValuesAndShortTextsFirstThenTheLongTextsByTheScreen) {
  print::RecordingPrinter p;
  p.setScale(0, 0, 1000, 1000);
  const auto shares = columnsAcrossFrame(getGridColSettings(1000, sevenColumns()));
  std::string sentence;
  for (int k = 0; k < 60; ++k) sentence += "word ";
  const std::vector<std::string> captions{"A", "B", "C", "D", "E", "F", "G"};
  struct Case {
    const char* name;
    std::vector<std::string> row;
    // expected: a width, or -1 for "in proportion to the screen among the long texts"
    std::array<double, 7> expected;
  };
  // A value's or short text's line at the cells' 9 points, and 6 more for
  // the cell's room.
  const auto line = [&p](const char* text) {
    p.setFontSize(9);
    return p.textWidth(text) + 6;
  };
  const double date = line("2026/12/01"), monthDate = line("01 Dec 2026"), shortText = line("Premium");
  const std::vector<Case> cases = {
      {"long texts alone share by the screen", {sentence, sentence, sentence, sentence, sentence, sentence, sentence},
       {168.3, 128.7, 118.8, 138.6, 158.4, 148.5, 128.7}},
      {"a date column first takes its date's width",
       {"2026/12/01", sentence, sentence, sentence, sentence, sentence, sentence}, {date, -1, -1, -1, -1, -1, -1}},
      {"a month-name date is one value", {"01 Dec 2026", sentence, sentence, sentence, sentence, sentence, sentence},
       {monthDate, -1, -1, -1, -1, -1, -1}},
      {"a short text keeps its line",
       {sentence, "Premium", sentence, sentence, sentence, sentence, sentence},
       {-1, shortText, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto widths = printedColumnWidths(p, shares, captions, {c.row}, 990);
    EXPECT_NEAR(std::accumulate(widths.begin(), widths.end(), 0.0), 990, 1e-6);
    double fixed = 0, longShares = 0;
    for (std::size_t i = 0; i < 7; ++i) {
      if (c.expected[i] >= 0) fixed += c.expected[i];
      else longShares += shares[i];
    }
    for (std::size_t i = 0; i < 7; ++i) {
      const double expected = c.expected[i] >= 0 ? c.expected[i] : (990 - fixed) * shares[i] / longShares;
      EXPECT_NEAR(widths[i], expected, 1e-6) << i;
    }
  }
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

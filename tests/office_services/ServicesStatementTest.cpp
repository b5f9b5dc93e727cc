// The statement on the recording printer: where its rows, rules and totals go.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "office/services/ServicesStatement.h"
#include "print/RecordingPrinter.h"
#include "shell/ReportHeaderGlobals.h"
#include "shell/ScriptedMessageBoxes.h"

namespace orvalis::office {
namespace {

using print::RecordedOperation;
using Kind = RecordedOperation::Kind;

class ServicesStatementTest : public ::testing::Test {
 protected:
  StatementInput input(int rows) {
    StatementInput in;
    for (int i = 0; i < rows; ++i) in.rows.push_back({"Charge: ", "2010/02/25", "", std::to_string(i + 1), "row " + std::to_string(i + 1)});
    in.totalCharges = "100";
    in.balance = "-40";
    in.client = {"17", "Ann Lee", "1950/03/03"};
    return in;
  }
  std::vector<RecordedOperation> texts(const std::string& text) {
    std::vector<RecordedOperation> found;
    for (const auto& op : printer.operationsOf(Kind::Text))
      if (op.text == text) found.push_back(op);
    return found;
  }
  // Solid vertical lines below the header band: the column rules.
  std::vector<RecordedOperation> columnRules(int page) {
    std::vector<RecordedOperation> found;
    for (const auto& op : printer.operationsOf(Kind::Line))
      if (op.page == page && op.x1 == op.x2 && op.y1 >= 125 && op.pen.style == print::LineStyle::Solid) found.push_back(op);
    return found;
  }
  print::RecordingPrinter printer;
  ScriptedMessageBoxes boxes;
};

TEST_F(ServicesStatementTest, ThirtyThreeRowsFillOnePageAndGoOnTheNext) {
  ASSERT_TRUE(PrnServices(printer, input(33)));
  EXPECT_EQ(printer.jobState(), print::JobState::Ended);
  EXPECT_EQ(printer.pageCount(), 2);
  const auto types = texts("Charge: ");
  ASSERT_EQ(types.size(), 33u);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(types[i].page, 1);
    EXPECT_DOUBLE_EQ(types[i].y1, 128 + 26 * i);
    EXPECT_DOUBLE_EQ(types[i].x1, 3);
    EXPECT_DOUBLE_EQ(types[i].font.size, 9);
  }
  EXPECT_EQ(types[32].page, 2);
  EXPECT_DOUBLE_EQ(types[32].y1, 128);
  const auto dotted = std::count_if(printer.operations().begin(), printer.operations().end(), [](const auto& op) {
    return op.kind == Kind::Line && op.pen.style == print::LineStyle::Dot && op.page == 1 && op.y1 == 949;
  });
  EXPECT_EQ(dotted, 1);
  for (int page : {1, 2}) {
    const auto rules = columnRules(page);
    ASSERT_EQ(rules.size(), 5u) << page;
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(rules[i].x1, 150 * i);
  }
  EXPECT_EQ(texts("row 33").at(0).x1, 603);
  EXPECT_EQ(texts("Client's Services and Payments").size(), 2u);
}

TEST_F(ServicesStatementTest, EmptyListPutsTheTotalsBelowTheHeader) {
  ASSERT_TRUE(PrnServices(printer, input(0)));
  EXPECT_EQ(printer.pageCount(), 1);
  const auto total = texts("Total Service Charges ($):  ");
  ASSERT_EQ(total.size(), 1u);
  EXPECT_DOUBLE_EQ(total[0].y1, 165);
  EXPECT_DOUBLE_EQ(total[0].x1, 5);
  EXPECT_TRUE(total[0].font.bold);
  const auto balance = texts("-40");
  ASSERT_EQ(balance.size(), 1u);
  EXPECT_FALSE(balance[0].font.bold);
  const auto boxesDrawn = printer.operationsOf(Kind::Box);
  EXPECT_TRUE(std::any_of(boxesDrawn.begin(), boxesDrawn.end(), [](const auto& b) { return b.x1 == 2 && b.y1 == 155 && b.x2 == 990; }));
  // The client box with the date of birth as the window gave it.
  EXPECT_TRUE(std::any_of(boxesDrawn.begin(), boxesDrawn.end(),
                          [](const auto& b) { return b.x1 == 810 && b.y1 == 5 && b.x2 == 990 && b.y2 == 75; }));
  EXPECT_EQ(texts("1950/03/03").size(), 1u);
}

TEST_F(ServicesStatementTest, TotalsThatWouldPassTheFootGoToANewPage) {
  ASSERT_TRUE(PrnServices(printer, input(31)));
  EXPECT_EQ(printer.pageCount(), 2);
  const auto total = texts("Total Service Charges ($):  ");
  ASSERT_EQ(total.size(), 1u);
  EXPECT_EQ(total[0].page, 2);
  EXPECT_DOUBLE_EQ(total[0].y1, 165);

  print::RecordingPrinter thirty;
  ASSERT_TRUE(PrnServices(thirty, input(30)));
  EXPECT_EQ(thirty.pageCount(), 1);
}

// A cell too wide for its column (a long explanation, a date in a long
// format) is set smaller or on more lines inside its column, never cut:
// each column's pieces read the whole text, none runs past its column's
// rule, the row's dotted rule stands under its last line and the next row
// below it. (Cut at 25 characters, a 9-point date ran over the next
// column's rule into its amount, and an explanation lost its end.)
TEST_F(ServicesStatementTest, ACellTooWideIsSetSmallerOrOnMoreLinesNeverCut) {
  auto in = input(2);
  in.rows[0].date = "Wednesday, 25 February 2010";
  in.rows[0].charge = "1234567.5";
  in.rows[0].explanation = "Receiver replaced under warranty; new dome, filter and tube fitted, both programs "
                           "checked with the client in the quiet room";
  ASSERT_TRUE(PrnServices(printer, in));
  const auto second = texts("row 2");
  ASSERT_EQ(second.size(), 1u);
  const double nextRow = second[0].y1;
  // Each column's pieces of the first row, top to bottom.
  const double rules[] = {150, 300, 450, 600, 990};
  const double starts[] = {3, 153, 303, 453, 603};
  const std::string whole[] = {in.rows[0].type, in.rows[0].date, in.rows[0].credit, in.rows[0].charge,
                               in.rows[0].explanation};
  print::RecordingPrinter measure;
  measure.setScale(0, 0, 1000, 1000);
  double lowest = 0;
  for (int c = 0; c < 5; ++c) {
    SCOPED_TRACE(whole[c]);
    std::string read;
    for (const auto& op : printer.operationsOf(Kind::Text)) {
      if (op.page != 1 || op.x1 != starts[c] || op.y1 < 125 || op.y1 >= nextRow) continue;
      read += (read.empty() ? "" : " ") + op.text;
      measure.setFontSize(op.font.size);
      EXPECT_LE(op.x1 + measure.textWidth(op.text), rules[c]) << "'" << op.text << "' runs past its column";
      EXPECT_GE(op.font.size, 7);
      lowest = std::max(lowest, op.y1 + measure.textHeight());
    }
    EXPECT_EQ(read, whole[c]);
  }
  // The explanation, longest, is on more lines; the row's rule under them.
  const auto dotted = [&] {
    std::vector<double> ys;
    for (const auto& op : printer.operationsOf(Kind::Line))
      if (op.page == 1 && op.pen.style == print::LineStyle::Dot && op.y1 > 125) ys.push_back(op.y1);
    return ys;
  }();
  ASSERT_EQ(dotted.size(), 2u);
  EXPECT_GE(dotted[0], lowest) << "the row's rule runs through its last line";
  EXPECT_GT(dotted[0], 128 + 15) << "a row of several lines grows";
  EXPECT_DOUBLE_EQ(nextRow, dotted[0] + 8 + 3);
}

// A row of several lines that would pass the table's foot starts the next
// page whole; a cell longer than a page keeps what the page holds and says
// that it goes on.
TEST_F(ServicesStatementTest, ARowOfSeveralLinesStartsTheNextPageRatherThanPassTheFoot) {
  auto in = input(32);
  std::string note;
  for (int i = 0; i < 8; ++i) note += "one more line of the note ";
  in.rows[31].explanation = note;
  in.rows[30].explanation = std::string(6000, 'w');
  ASSERT_TRUE(PrnServices(printer, in));
  std::vector<RecordedOperation> pieces;
  for (const auto& op : printer.operationsOf(Kind::Text))
    if (op.x1 == 603 && op.y1 >= 125 && op.text.rfind("www", 0) == 0) pieces.push_back(op);
  ASSERT_FALSE(pieces.empty());
  EXPECT_EQ(pieces.front().page, 2) << "the long cell starts a page of its own";
  EXPECT_EQ(pieces.back().text.substr(pieces.back().text.size() - 3), "...");
  // Every row's text within the table's frame, above its foot.
  print::RecordingPrinter measure;
  measure.setScale(0, 0, 1000, 1000);
  for (const auto& op : printer.operationsOf(Kind::Text)) {
    if (op.y1 < 125 || (op.x1 != 3 && op.x1 != 153 && op.x1 != 303 && op.x1 != 453 && op.x1 != 603)) continue;
    measure.setFontSize(op.font.size);
    EXPECT_LE(op.y1 + measure.textHeight(), 960) << op.describe();
  }
  const auto noteLines = [&] {
    std::vector<RecordedOperation> found;
    for (const auto& op : printer.operationsOf(Kind::Text))
      if (op.x1 == 603 && op.text.find("note") != std::string::npos) found.push_back(op);
    return found;
  }();
  ASSERT_GE(noteLines.size(), 2u);
  for (const auto& op : noteLines) EXPECT_EQ(op.page, noteLines.front().page) << "the note split over two pages";
}

TEST_F(ServicesStatementTest, AFailedPrintAbortsTheDocument) {
  printer.failWhen([](const RecordedOperation& op) { return op.kind == Kind::Text && op.text == "row 2"; }, "Out of paper");
  EXPECT_FALSE(PrnServices(printer, input(3)));
  EXPECT_EQ(printer.jobState(), print::JobState::Aborted);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_NE(boxes.last().text.find("PrnServices_Error: "), std::string::npos);
}

}  // namespace
}  // namespace orvalis::office

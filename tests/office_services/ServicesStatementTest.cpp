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

TEST_F(ServicesStatementTest, LongCellsAreCut) {
  auto in = input(1);
  in.rows[0].explanation = std::string(60, 'e');
  in.rows[0].date = std::string(30, 'd');
  ASSERT_TRUE(PrnServices(printer, in));
  EXPECT_EQ(texts(std::string(45, 'e')).size(), 1u);
  EXPECT_EQ(texts(std::string(25, 'd')).size(), 1u);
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

// The curve data report: bands of five slots, each on its own pages, rows
// every 20 units down to the page foot, the open test's client in the header,
// and the input/output page of coupler tests.
#include <gtest/gtest.h>

#include <set>

#include "ReportFixture.h"
#include "reports/coupler/CurveDataReport.h"
#include "reports/coupler/PrintOptions.h"

namespace orvalis::testing {
namespace {

class CurveDataReport : public ReportFixture {
 protected:
  // A response test's value grid: 80 rows of points for every slot.
  void fillResponseGrid() {
    data.grid4 = GridModel(82, 24, 2, 0);
    for (int c = 0; c < 24; c += 2) {
      data.grid4.setTextMatrix(0, c + 1, "Curve - " + std::to_string(c / 2 + 1));
      for (int r = 2; r < 82; ++r) {
        data.grid4.setTextMatrix(r, c, std::to_string(100 * (r - 1)));
        data.grid4.setTextMatrix(r, c + 1, std::to_string(60 + c / 2));
      }
    }
    data.grid1 = GridModel(13, 23, 1, 1);
    for (int k = 0; k < 12; ++k) data.grid1.setTextMatrix(1 + k, 1, "P" + std::to_string(k));
  }
  void tick(int slot, const std::string& caption) {
    responseBoxes[static_cast<std::size_t>(slot)].caption = caption;
    responseBoxes[static_cast<std::size_t>(slot)].ticked = true;
  }
  // The y of the level texts of slot column x on each page.
  std::map<int, std::vector<double>> rowsAt(double x) const {
    std::map<int, std::vector<double>> rows;
    for (const Op& op : texts())
      if (op.x1 == x && op.font.size == 10 && op.y1 > 130 && op.y1 < 960) rows[op.page].push_back(op.y1);
    return rows;
  }
};

TEST_F(CurveDataReport, SlotsInThreeBandsEachOnItsOwnPages) {
  fillResponseGrid();
  tick(0, "Left ear");
  tick(6, "Second");
  tick(11, "Last");
  auto view = responseView(3);
  ASSERT_TRUE(reports::printCurveDataOn(printer, view, reports::ioCurveDataOption(3)));
  printer.endDoc();
  EXPECT_TRUE(boxes.asked().empty());

  // Slot 0 at x 12 on the first band's pages: 41 rows 20 units apart from
  // under the heading (135, or lower where the heading's type sets its
  // lines further apart than 10 units), then the rest from the same row.
  const auto band1 = rowsAt(112);
  ASSERT_EQ(band1.size(), 2u);
  const std::vector<double>& first = band1.begin()->second;
  ASSERT_EQ(first.size(), 41u);
  EXPECT_GE(first[0], 135);
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_DOUBLE_EQ(first[i], first[0] + 20.0 * i);
  EXPECT_EQ(std::next(band1.begin())->second.size(), 39u);
  EXPECT_DOUBLE_EQ(std::next(band1.begin())->second.front(), first[0]);

  // Slots 6 and 11 sit in the second column pair of their bands (x 212), on
  // pages after the first band's.
  const auto later = rowsAt(312);
  std::vector<int> pages;
  for (const auto& [page, ys] : later) pages.push_back(page);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_GT(pages.front(), std::next(band1.begin())->first);

  const Op* foot = text("CURVE DATA: RESPONSE CURVES");
  ASSERT_NE(foot, nullptr);
  EXPECT_DOUBLE_EQ(foot->x1, 0);
  EXPECT_DOUBLE_EQ(foot->y1, 970);
  EXPECT_NE(text("Left ear"), nullptr);
  EXPECT_NE(text("P6: Curve - 7"), nullptr);
  EXPECT_EQ(textsStartingWith(" I/O CURVE DATA OUTPUT").size(), 0u);
  // The header names the open test's client.
  bool named = false;
  for (const Op& op : texts()) named = named || op.text.find("Ann Lee") != std::string::npos;
  EXPECT_TRUE(named);
}

// A curve's caption prints whole (its level included), in a type small
// enough to stay in its 200-unit column; the sub-heading likewise.
TEST_F(CurveDataReport, CaptionsPrintWholeInsideTheirColumns) {
  fillResponseGrid();
  const std::string caption = "1. OSPL90.Tone. SPL 90 dB. 2cc";
  tick(0, caption);
  tick(1, "2. Response.Tone. SPL 60 dB.");
  auto view = responseView(3);
  ASSERT_TRUE(reports::printCurveDataOn(printer, view, reports::ioCurveDataOption(3)));
  printer.endDoc();
  const Op* printed = text(caption);
  ASSERT_NE(printed, nullptr) << "the caption is cut";
  printer.setFontSize(printed->font.size);
  printer.setFontBold(true);
  EXPECT_LE(printed->x1 + printer.textWidth(caption), 200);
  EXPECT_LT(printed->font.size, 8);
  EXPECT_NE(text("2. Response.Tone. SPL 60 dB."), nullptr);
}

TEST_F(CurveDataReport, NoTickedSlotGivesOnlyTheIOPage) {
  data.grid3.setTextMatrix(0, 0, "I/O 2000");
  data.grid3.setTextMatrix(1, 0, "50");
  data.grid3.setTextMatrix(1, 1, "90");
  auto view = couplerView(13);
  ASSERT_TRUE(reports::printCurveDataOn(printer, view, true));
  EXPECT_EQ(newPages(), 0);
  EXPECT_EQ(textsStartingWith(" I/O CURVE DATA OUTPUT - ").size(), 1u);
  EXPECT_EQ(text("CURVE DATA: CIC TEST CURVES"), nullptr);

  print::RecordingPrinter empty;
  auto response = responseView(10);
  EXPECT_FALSE(reports::printCurveDataOn(empty, response, false));
}

// A test of no client: its client box prints blank, as the test data
// page's does, so that each of its pages after the first (a band's second
// page, the input/output table's) still says its number.
TEST_F(CurveDataReport, EveryPageAfterTheFirstSaysItsNumberWithoutAClient) {
  fillResponseGrid();
  tick(0, "Left ear");
  data.grid3.setTextMatrix(0, 0, "I/O 2000");
  data.grid3.setTextMatrix(1, 0, "50");
  data.grid3.setTextMatrix(1, 1, "90");
  for (const int kind : {3, 13}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    print::RecordingPrinter p;
    auto view = kind == 3 ? responseView(kind) : couplerView(kind);
    if (kind == 13) test.chkCurve[0] = {"Left ear", true};
    view.clientCode = 0;
    view.aidCode = 0;
    ASSERT_TRUE(reports::printCurveDataOn(p, view, true));
    p.endDoc();
    std::set<int> printed, numbered;
    for (const Op& op : p.operationsOf(Op::Kind::Text)) {
      printed.insert(op.page);
      if (op.text == "CLIENT, PAGE " + std::to_string(op.page)) numbered.insert(op.page);
    }
    ASSERT_GE(printed.size(), 2u);
    for (auto page = std::next(printed.begin()); page != printed.end(); ++page)
      EXPECT_TRUE(numbered.count(*page)) << "page " << *page;
  }
}

TEST_F(CurveDataReport, AFailureAbandonsTheJob) {
  fillResponseGrid();
  tick(0, "Left ear");
  auto view = responseView(3);
  printer.failWhen([](const Op& op) { return op.kind == Op::Kind::Text && op.text == "1000"; }, "Out of paper");
  EXPECT_THROW(reports::printCurveDataOn(printer, view, false), std::exception);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "PrintCurveData_Error: (printing curve data) 482. Out of paper");
}

TEST(CurveDataKinds, TitlesAndSlotsByKind) {
  EXPECT_EQ(reports::curveDataKindOf(14).title, "CURVE DATA: REAL EAR CURVES");
  EXPECT_EQ(reports::curveDataKindOf(2).title, "CURVE DATA: RESPONSE CURVES");
  EXPECT_EQ(reports::curveDataKindOf(5).slotCount, 5);
  EXPECT_EQ(reports::curveDataKindOf(99).title, "CURVE DATA: TEST CURVES");
}

}  // namespace
}  // namespace orvalis::testing

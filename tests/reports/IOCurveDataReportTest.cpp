// The input/output grid: when it counts as holding data, and its table.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "reports/coupler/IOCurveDataReport.h"

namespace orvalis::testing {
namespace {

class IOCurveData : public ReportFixture {
 protected:
  void ansi96Grid(int rows) {
    data.grid3 = GridModel(rows, 12, 1, 0);
    for (int c = 0; c < 12; c += 2) data.grid3.setTextMatrix(0, c, "Curve " + std::to_string(c / 2));
    for (int r = 1; r < rows; ++r)
      for (int c = 0; c < 12; c += 2) {
        data.grid3.setTextMatrix(r, c, std::to_string(50 + 5 * r));
        data.grid3.setTextMatrix(r, c + 1, std::to_string(80 + r));
      }
  }
  // As the curve data report calls it: on a page scaled 1000 x 1000.
  void print(int kind) {
    printer.setScale(0, 0, 1000, 1000);
    reports::PrintIOCurveData(printer, 1000, "2026/12/13", "10:30", data, kind);
  }
};

TEST_F(IOCurveData, WhenTheGridHoldsAPoint) {
  const struct {
    const char* input;
    const char* output;
    int row;
    bool has;
  } cases[] = {{"", "", 1, false},        {"0", "95", 1, true},  {"60", "0", 1, false},
               {"60", "", 1, false},      {"60", "88", 8, true}, {"60", "loud", 1, false}};
  for (const auto& c : cases) {
    data.grid3 = GridModel(10, 2, 1, 0);
    data.grid3.setTextMatrix(c.row, 0, c.input);
    data.grid3.setTextMatrix(c.row, 1, c.output);
    EXPECT_EQ(reports::IOGridHasData(data), c.has) << c.input << " " << c.output;
  }
  data.grid3 = GridModel(1, 2, 1, 0);
  EXPECT_FALSE(reports::IOGridHasData(data));
}

TEST_F(IOCurveData, Ansi96PrintsFivePairsByFrequency) {
  ansi96Grid(10);
  print(6);
  const auto labels = textsStartingWith("measured At:");
  ASSERT_EQ(labels.size(), 5u);
  const char* expected[] = {"measured At: 250 Hz.", "measured At: 500 Hz.", "measured At: 1000 Hz.",
                            "measured At: 2000 Hz.", "measured At: 4000 Hz."};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(labels[i].text, expected[i]);
    EXPECT_DOUBLE_EQ(labels[i].x1, 2 + 166.0 * i);
    // Between its rules at 93 and 113, clear of both.
    EXPECT_GT(labels[i].y1, 93 + 0.5);
    EXPECT_LT(labels[i].y1 + printer.textHeight(labels[i].text), 113 - 0.5);
  }
  EXPECT_EQ(text("Curve 0"), nullptr);  // the general pair is left out
  EXPECT_NE(text("Curve 1"), nullptr);
}

TEST_F(IOCurveData, OtherKindsOnePairAndIecStopsAtRowNine) {
  ansi96Grid(15);
  data.grid3.setCols(2);
  print(4);
  const auto labels = textsStartingWith("measured At:");
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "measured At: 2000 Hz.");
  EXPECT_NE(text("120"), nullptr);  // row 14's input

  // A test whose window names its curve's frequency ("at 1600 Hz." on an
  // IEC test) prints that frequency, as the window shows it.
  printer.clearLog();
  reports::PrintIOCurveData(printer, 1000, "2026/12/13", "10:30", data, 7, std::string("1600"));
  ASSERT_EQ(textsStartingWith("measured At:").size(), 1u);
  EXPECT_EQ(textsStartingWith("measured At:")[0].text, "measured At: 1600 Hz.");
  EXPECT_EQ(reports::frequencyNamedIn("at 1600 Hz."), 1600);
  EXPECT_EQ(reports::frequencyNamedIn(""), std::nullopt);
  // One whose window names no frequency (an ANSI S3.42-1992 curve is a
  // high-frequency average) names none.
  printer.clearLog();
  reports::PrintIOCurveData(printer, 1000, "2026/12/13", "10:30", data, 5, std::string());
  EXPECT_TRUE(textsStartingWith("measured At:").empty());
  EXPECT_NE(text("Input (dB)"), nullptr);

  printer.clearLog();
  print(7);
  EXPECT_NE(text("95"), nullptr);   // row 9
  EXPECT_EQ(text("100"), nullptr);  // row 10 is not printed
  const Op* last = text("89");
  ASSERT_NE(last, nullptr);
  EXPECT_DOUBLE_EQ(last->y1, 146 + 16 * 8);
}

TEST_F(IOCurveData, LongTablesGoOnOverThePage) {
  data.grid3 = GridModel(80, 2, 1, 0);
  for (int r = 1; r < 80; ++r) data.grid3.setTextMatrix(r, 0, "r" + std::to_string(r));
  print(4);
  EXPECT_EQ(newPages(), 1);
  EXPECT_EQ(textsStartingWith(" I/O CURVE DATA OUTPUT").size(), 2u);
  const Op* carried = text("r53");
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(carried->page, 2);
  EXPECT_DOUBLE_EQ(carried->y1, 146);
  // A pair past the six frequencies gets no label rather than failing.
  EXPECT_EQ(reports::ioFrequencyLabel(6), "");
}

}  // namespace
}  // namespace orvalis::testing

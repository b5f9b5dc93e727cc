// The test data page of an ACIC test: identification, client, the parameter
// rows with the window's captions, and the distortion table beside the graph.
#include <gtest/gtest.h>

#include <cmath>

#include "ReportFixture.h"
#include "coupler/TestGrids.h"
#include "reports/coupler/TestDataReport.h"
#include "reports/coupler/TestParameterBlocks.h"

namespace orvalis::testing {
namespace {

class TestDataReport : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    const std::pair<const char*, const char*> shown[] = {
        {"HTType", "ACIC Sequence"}, {"HDate", "2026/12/01"}, {"HTime", "09:15"}, {"HComment", "first fit"},
        {"HName", "Ann"},            {"HLName", "Lee"},       {"HModel", "M1"},   {"Hserial", "123"},
        {"hOpr", "Jo Smith"},        {"DBcombo1", "Q5K. SNo:  77"}, {"HHfa", "112 dB"}, {"HHfa77", "110 dB"},
        {"HRLim", "18 dB"},          {"HRtg", "30 dB"},       {"HRtgCrv", "35 dB"}, {"HAidType", "LINEAR"},
        {"HBType", "13"},            {"HBdrain", "1.2 mA"},   {"HMSspl", "118 dB"}, {"HCoil", "80 dB"},
        {"HEin", "22 dB"},           {"HSpaFog", "40 dB"},    {"HFogsrc", "60 dB"}, {"hRelease", "50 ms"},
        {"hAttack", "5 ms"}};
    for (const auto& [name, value] : shown) test.boxes[name] = value;
    const std::pair<int, const char*> captions[] = {{52, "HFA SSPL90"}, {9, "HFA SSPL90-77"}, {51, "Response Limit"},
                                                    {50, "RTG Calc."},  {1, "Resp. Curve Gain"}, {48, "Aid Type"},
                                                    {38, "Batt. Type"}, {37, "Batt. Current"}, {53, "Max. SSPL."},
                                                    {11, "TeleCoil"},   {49, "Eqv. Input Noise"}, {39, "SPA FOG "},
                                                    {16, "FOG:"},       {41, "Release Time"},  {47, "Attack Time"},
                                                    {40, "HFA Freq."}};
    for (const auto& [index, caption] : captions) test.label2[index] = caption;
    test.grid5.setTextMatrix(0, 0, "1000");
    test.grid5.setTextMatrix(0, 1, "1600");
    test.grid5.setTextMatrix(0, 2, "2500");
    test.grid2.setTextMatrix(0, 0, "THD (%)");
    test.grid2.setTextMatrix(0, 1, "Dist Frq (Hz)");
    test.grid2.setTextMatrix(0, 2, "Src (dB SPL)");
    test.grid2.setTextMatrix(1, 0, "1.5");
    test.grid1.setTextMatrix(0, 0, "Low");
    test.grid1.setTextMatrix(1, 0, "200");
  }
  reports::CouplerReportView view(int kind) {
    auto v = couplerView(kind);
    v.boxes = test.boxes;
    v.label2 = test.label2;
    v.visible = test.visible;
    return v;
  }
};

TEST_F(TestDataReport, AcicPageFromWhatTheWindowShows) {
  auto v = view(13);
  // The person's cells in the window's tables, which printing leaves alone.
  test.grid5.setCurrentCell(0, 1);
  test.grid1.setCurrentCell(1, 0);
  reports::printTestDataOn(printer, v);
  EXPECT_TRUE(boxes.asked().empty());
  const Op* type = text("Test Type: ");
  ASSERT_NE(type, nullptr);
  EXPECT_DOUBLE_EQ(type->x1, 5);
  EXPECT_DOUBLE_EQ(type->y1, 90);
  EXPECT_TRUE(type->font.bold);
  EXPECT_NE(text("ACIC Sequence"), nullptr);
  EXPECT_NE(text("Jo Smith"), nullptr);
  EXPECT_NE(text("C-77"), nullptr);  // the client number of the test's own client
  EXPECT_DOUBLE_EQ(text("Hearing Aid Model: ")->x1, 505);

  // The six rows: left column at 5, middle at a third, right at two thirds.
  const Op* hfa = text("HFA SSPL90: ");
  const Op* release = text("Release Time: ");
  const Op* hfaFreq = text("HFA Freq.: ");
  ASSERT_TRUE(hfa && release && hfaFreq);
  EXPECT_DOUBLE_EQ(hfa->x1, 5);
  EXPECT_NEAR(text("HFA SSPL90-77: ")->x1, 1000.0 / 3, 1e-9);
  EXPECT_NEAR(release->x1, 2000.0 / 3, 1e-9);
  EXPECT_NEAR(hfaFreq->x1, 2000.0 / 3, 1e-9);
  EXPECT_NE(text("1000,  1600,  2500"), nullptr);
  EXPECT_NEAR(text("TeleCoil: ")->x1, 5, 1e-9);  // row 4 has no left pair
  EXPECT_EQ(test.grid5.col(), 1) << "printing moved the cell";
  EXPECT_EQ(test.grid1.row(), 1) << "printing moved the cell";
  EXPECT_EQ(test.grid1.col(), 0) << "printing moved the cell";
  EXPECT_NE(text("Low  "), nullptr);

  // The distortion table beside the graph, in the graph's scale.
  const double width = 2000 * printer.pageWidth() / printer.pageHeight();
  const double x0 = std::nearbyint(width / 15 + 800 + 120);
  const Op* thd = text("THD (%)");
  ASSERT_NE(thd, nullptr);
  EXPECT_DOUBLE_EQ(thd->x1, x0);
  EXPECT_DOUBLE_EQ(text("Dist Frq (Hz)")->x1, x0 + 120);
  EXPECT_DOUBLE_EQ(text("Src (dB SPL)")->x1, x0 + 240);
  EXPECT_EQ(printer.pageCount(), 1);
}

TEST_F(TestDataReport, Ansi96RowSixStartsAtTheLeftMargin) {
  auto v = view(6);
  printer.setScale(0, 0, 1000, 1000);
  printer.moveTo(5, 120);
  reports::printAnsi96Parameters(printer, v);
  const Op* hfaFreq = text("HFA Freq.: ");
  ASSERT_NE(hfaFreq, nullptr);
  EXPECT_DOUBLE_EQ(hfaFreq->x1, 5);
  EXPECT_NEAR(text("SPA FOG : ")->x1, 1000.0 / 3, 1e-9);
}

// The IEC page prints the parameters its window shows: the OSPL90 at the
// reference frequency, and no HFA SSPL90, which an IEC test has not.
TEST_F(TestDataReport, TheIecPageLeavesOutWhatItsWindowHides) {
  test.boxes.erase("HHfa");
  test.label2[9] = "OSPL90 @ Ref. Freq.";
  test.boxes["HHfa77"] = "112 dB @ 1600 Hz";
  auto v = view(testStateIec);
  reports::printTestDataOn(printer, v);
  EXPECT_TRUE(boxes.asked().empty());
  EXPECT_EQ(text("HFA SSPL90: "), nullptr);
  const Op* ospl = text("OSPL90 @ Ref. Freq.: ");
  ASSERT_NE(ospl, nullptr);
  EXPECT_NEAR(ospl->x1, 2000.0 / 3, 1e-9);
  EXPECT_NE(text("112 dB @ 1600 Hz"), nullptr);
}

// A window caption that ends in its own colon ("FOG:", the IEC window's
// "Dist. Value:") is printed before its value with that colon alone, never
// doubled; every other caption gets its colon from the page.
TEST_F(TestDataReport, ACaptionsOwnColonIsNotDoubled) {
  struct Case {
    int kind;
    const char* caption11;  // the telecoil box's caption the window gives the kind
    std::vector<const char*> printed;
    std::vector<const char*> doubled;
  };
  for (const Case& c : {Case{6, "Telecoil", {"FOG: ", "Telecoil: "}, {"FOG:: "}},
                        Case{testStateIec, "Dist. Value:", {"FOG: ", "Dist. Value: "}, {"FOG:: ", "Dist. Value:: "}},
                        Case{13, "TeleCoil", {"FOG: ", "TeleCoil: ", "HFA SSPL90: "}, {"FOG:: "}}}) {
    SCOPED_TRACE("a page of kind " + std::to_string(c.kind));
    test.label2[11] = c.caption11;
    printer.clearLog();
    auto v = view(c.kind);
    reports::printTestDataOn(printer, v);
    for (const char* t : c.printed) EXPECT_NE(text(t), nullptr) << t;
    for (const char* t : c.doubled) EXPECT_EQ(text(t), nullptr) << t;
  }
}

// A printed pair says what its value is: the caption the window gives the
// box for the test kind, or nothing where the window hides the box for the
// kind (an ACIC or JIS window hides "RTG Calc." and the full-on gain its box
// then holds). The source level of the full-on gain is captioned as one. A
// JIS page prints the calculated gain as its window shows it, "RTG Calc :",
// beside the measured one.
TEST_F(TestDataReport, APairSaysWhatItsValueIsOrIsLeftOutWhereTheWindowHidesIt) {
  struct Case {
    int kind;
    std::vector<const char*> printed, left;
  };
  for (const Case& c : {Case{13, {"FOG Source: ", "60 dB", "Resp. Curve Gain : ", "35 dB"}, {"RTG Calc.: ", "30 dB", "FOG: "}},
                        Case{8, {"RTG Calc : ", "18 dB", "RTG Measured : ", "35 dB", "FOG Source: ", "60 dB"},
                             {"RTG Calc.: ", "30 dB"}},
                        Case{testStateIec, {"RTG Calc. : ", "30 dB"}, {"HFA SSPL90: "}}}) {
    SCOPED_TRACE("a page of kind " + std::to_string(c.kind));
    test.visible.clear();
    if (c.kind == 13) setupAnsi87Grids(test, c.kind);
    else setupIecJisGrids(test, c.kind);
    printer.clearLog();
    auto v = view(c.kind);
    reports::printTestDataOn(printer, v);
    for (const char* t : c.printed) EXPECT_NE(text(t), nullptr) << t;
    for (const char* t : c.left) EXPECT_EQ(text(t), nullptr) << t;
  }
}

TEST_F(TestDataReport, ResponseTestsReadTheirOwnFieldsAndHaveNoParameterBlock) {
  auto v = responseView(10);
  v.boxes = {{"DTstType", "Real Ear"}, {"HIns", "Q9K. SNo:  5"}, {"HName", "Ann"}, {"hOpr", "Jo Smith"}};
  v.label2 = test.label2;
  responseBoxes[11].caption = "REAR 65";
  responseBoxes[11].ticked = true;
  reports::printTestDataOn(printer, v);
  EXPECT_NE(text("Real Ear"), nullptr);
  EXPECT_NE(text("Q9K. SNo:  5"), nullptr);
  EXPECT_EQ(text("HFA SSPL90: "), nullptr);
  EXPECT_NE(text("REAR 65"), nullptr);  // slot 12's legend line
  EXPECT_EQ(text("THD (%)"), nullptr);
}

TEST_F(TestDataReport, AFailureIsToldAndPassedOn) {
  auto v = view(13);
  printer.failWhen([](const Op& op) { return op.kind == Op::Kind::Text && op.text == "Jo Smith"; }, "Jammed");
  EXPECT_THROW(reports::printTestDataOn(printer, v), std::exception);
  EXPECT_EQ(boxes.last().text, "PrintTestData_Error: Jammed. 482");
}

}  // namespace
}  // namespace orvalis::testing

// The NAL report on the recording printer: the page scale of the graph job,
// the graph page's scale labels and family titles, the targets-and-measurements
// table, the target and measured curves with their legends, the spectrum
// correction of saturation targets, and the two separate jobs.
#include <gmock/gmock.h>

#include "FittingReportFixture.h"
#include "fitting/measure/CurveMath.h"

namespace orvalis::testing {
namespace {

// The tests set up the window model and the fitting state, run the report code, and read back the
// recorded drawing operations. Tests of the whole report call PrintNALTests and look at the
// finished documents in jobs; tests of one drawer call graphPage() first and look at printer. Page
// geometry is shared by both routes through nalReportLayout(), which outlives a single print call,
// so a drawer depends on what was laid out before it.
class NalReportTest : public FittingReportFixture {
 protected:
  void SetUp() override {
    FittingReportFixture::SetUp();
    // The program's links, except that the window's handlers only record:
    // they would recompute the targets through the calculator.
    reports::nalReportLinks() = reports::programNalReportLinks();
    reports::nalReportLinks().targetOptionChosen = [this](int index) { optionsChosen.push_back(index); };
    reports::nalReportLinks().typeListChosen = [this](const std::string& list, int index) {
      listsChosen.push_back(list + "(" + std::to_string(index) + ")");
    };
    // The program's function is copied out before its slot is overwritten, and the lambda captures
    // that copy by value. The wrapper therefore counts calls and still returns the real
    // correction; calling through the slot instead would make it call itself without end.
    auto correct = reports::nalReportLinks().correctTargetInSpectrum;
    reports::nalReportLinks().correctTargetInSpectrum = [this, correct](std::int16_t level, std::int16_t band,
                                                                        std::int16_t type, float value, bool& skip) {
      ++corrections;
      return correct(level, band, type, value, skip);
    };
    // Both current ears are 1, which is why the tests store targets and measurements under index 1
    // of the per-ear arrays.
    fittingState().session.NALCurrentEar = 1;
    fittingState().session.DSLCurrentEar = 1;
  }

  // Buttons 3 and 4 choose real ear or coupler, and 0 to 2 the kind: 0 saturation, 1 REAG, 2 REIG.
  // view(true, 1) thus leaves exactly 3 and 1 set, while option -1 leaves no kind chosen. Clearing
  // every button first matters because some tests change the view more than once.
  void view(bool realEar, int option) {
    auto& o = fittingWindowModel().NALTargetOpt;
    for (auto& b : o) b.Value = false;
    o[realEar ? 3 : 4].Value = true;
    if (option >= 0) o[static_cast<std::size_t>(option)].Value = true;
  }

  // Lists of the REAG view: Composite at 65 dB for every curve.
  void reagLists() {
    FittingWindowModel& w = fittingWindowModel();
    for (std::size_t i = 0; i < 4; ++i) {
      // The last argument is the selected position, not the item's value: position 1 picks
      // "Composite" with value 6, and in the next list 65 dB.
      selectItem(w.NALTargetTypRA[i], {{"Pure Tone", 5}, {"Composite", 6}}, 1);
      selectItem(w.NALTargetSrcRA[i], {{"60", 60}, {"65", 65}}, 1);
    }
  }

  // A printed graph page (frames laid out from y = 200 on Letter).
  print::RecordingPrinter& graphPage() {
    // The frames are drawn here without PrintNALTests, which otherwise works out the page width,
    // so the Letter width is set by hand and must agree with the printer scale on the next line.
    reports::nalReportLayout().NALPageWidth = 769.2f;
    printer.setScale(0, 0, 769.2, 1000);
    printer.setCurrentY(200);
    ContinuedTexts notes;
    reports::PrintNALGraphFrames(printer, notes);
    // Clearing the log drops the frame's own lines and labels, so a test sees only what the drawer
    // it calls next has drawn. The layout values set by the frames stay in force.
    printer.clearLog();
    return printer;
  }

  // Used only by tests that call the drawers directly; PrintNALTests delivers its output through
  // jobs.
  print::RecordingPrinter printer;
  std::vector<int> optionsChosen;
  std::vector<std::string> listsChosen;
  int corrections = 0;
};

TEST_F(NalReportTest, GraphJobScalesThePageToSquareUnits) {
  struct Case {
    int paper;
    float aspect, width;
  };
  // The page is 1000 units high and its width is 1000 divided by the aspect, to one decimal: 1000
  // / 1.3 gives 769.2 and 1000 / 1.4 gives 714.3. The graph's left edge is a 25th of that, 30.768
  // for the first case.
  for (const Case& c : {Case{1, 1.3f, 769.2f}, Case{9, 1.4f, 714.3f}}) {
    SCOPED_TRACE(c.paper);
    reportHeaderGlobals().paperSizeCode = c.paper;
    jobs.clear();
    view(true, 1);
    reports::PrintNALTests(1, true, false);
    ASSERT_EQ(jobs.size(), 1u);
    const reports::NalReportLayout& l = reports::nalReportLayout();
    EXPECT_FLOAT_EQ(l.NALPageAspect, c.aspect);
    EXPECT_FLOAT_EQ(l.NALPageWidth, c.width);
    EXPECT_FLOAT_EQ(l.NALGraphLeft, c.width / 25);
    EXPECT_TRUE(findText(jobs[0], " NAL TEST "));
    EXPECT_TRUE(findText(jobs[0], "NAL Targets and Measurements (REAG)"));
    EXPECT_TRUE(findText(jobs[0], " TEST NOTES"));
  }
  // The numeric job alone keeps the graph page's width from before.
  jobs.clear();
  // The 714.3 expected below is left over from the loop's last case, paper 9, so the order of the
  // cases matters.
  reports::PrintNALTests(1, false, true);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_FLOAT_EQ(reports::nalReportLayout().NALPageWidth, 714.3f);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(NalReportTest, ScaleLabelsFollowTheFamilyScrollAndGainReduce) {
  dslEnvironment().NALGainReduce = 10;
  fittingWindowModel().vsbGraph.Value = 10;
  struct Case {
    bool realEar;
    int option;
    const char* title;
    const char* caption;
    const char* top;
    const char* bottom;
  };
  // With scroll and gain reduction both at 10, the saturation scales run from 150 to 70 and the
  // gain scales from 140 to 60. Both span 80 dB; the gain families sit lower by the 10 dB of
  // NALGainReduce.
  const Case cases[] = {{true, 1, "NAL Targets and Measurements (REAG)", "Gain (RE)", "140", "60"},
                        {true, 2, "NAL Targets and Measurements (REIG)", "InsGain (RE)", "140", "60"},
                        {true, 0, "NAL Targets and Measurements (RESR)", "SPL(dB) (RE)", "150", "70"},
                        {false, 0, "NAL Targets and Measurements (SSPL90)", "SPL(dB) (Coup)", "150", "70"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    view(c.realEar, c.option);
    print::RecordingPrinter p;
    reports::nalReportLayout().NALPageWidth = 769.2f;
    p.setScale(0, 0, 769.2, 1000);
    p.setCurrentY(200);
    ContinuedTexts notes;
    reports::PrintNALGraphFrames(p, notes);
    const Op* title = findText(p.operations(), c.title);
    const Op* caption = findText(p.operations(), c.caption);
    const Op* top = findText(p.operations(), c.top);
    const Op* bottom = findText(p.operations(), c.bottom);
    ASSERT_TRUE(title && caption && top && bottom);
    // The two labels are 400 units apart for 80 dB, so one dB takes 5 units on the page.
    EXPECT_NEAR(top->y1, 237, 1e-3);
    EXPECT_NEAR(bottom->y1, 637, 1e-3);
    EXPECT_DOUBLE_EQ(p.currentY(), 690);
  }
  EXPECT_TRUE(optionsChosen.empty());
}

TEST_F(NalReportTest, CouplerWithoutSaturationPrintsAsCouplerGainAndSelectsGain) {
  view(false, 2);
  fittingWindowModel().NALCrv2cc[0].Value = true;
  int32_t ear = 1;
  graphPage();
  // The option handler only records in these tests, so the move from button 2 to button 1 is made
  // by the printing code itself.
  EXPECT_TRUE(fittingWindowModel().NALTargetOpt[1].Value);
  EXPECT_FALSE(fittingWindowModel().NALTargetOpt[2].Value);
  reports::NAL_Print_SelectedTargetCurves(printer, ear);
  // Frames and curves together report option 1 twice, although the button has already moved by the
  // time the curves are drawn.
  EXPECT_EQ(optionsChosen, (std::vector<int>{1, 1}));
  EXPECT_TRUE(findText(printer.operations(), "(Tar. 1) "));

  // "Real Ear" with no kind chosen: no title, no curves.
  printer.clearLog();
  view(true, -1);
  fittingWindowModel().NALCrvRA[0].Value = true;
  reports::NAL_Print_SelectedTargetCurves(printer, ear);
  EXPECT_TRUE(printer.operations().empty());
}

TEST_F(NalReportTest, ReagTableHasAnUnaidedColumnOfMeasurementsOnly) {
  view(true, 1);
  reagLists();
  NALTargetTables& t = fittingState().NALTargets;
  t.reagTargets[1][0][0] = 12.5;
  // A target of 0 is a real value and has to appear in the table as "0", not as an empty cell.
  t.reagTargets[1][1][18] = 0;
  fittingWindowModel().NALCrvRA[0].Value = true;
  fittingWindowModel().NALCrvRA[1].Value = true;
  reports::PrintNALTests(1, false, true);
  ASSERT_EQ(jobs.size(), 1u);
  const std::vector<Op>& job = jobs[0];
  EXPECT_TRUE(findText(job, "NAL Tar. & Meas. For REAG Curves"));
  for (const char* heading : {"CRV - 1", "CRV - 2", "CRV - 3", "UNAIDED", "Composite. 65 dB", "Frequency", "(Hz.)"})
    EXPECT_TRUE(findText(job, heading)) << heading;
  const auto count = [&](const std::string& text) {
    const std::vector<Op> all = texts(job);
    return std::count_if(all.begin(), all.end(), [&](const Op& op) { return op.text == text; });
  };
  // The three aided curves have a target and a measured column each, the unaided one a measured
  // column only: three "Tar." and four "Meas.". The third curve's columns are there although only
  // the first two curves are ticked.
  EXPECT_EQ(count("Tar."), 3);
  EXPECT_EQ(count("Meas."), 4);
  const Op* unaided = findText(job, "UNAIDED");
  const Op* target = nullptr;
  // The loop has no break, so target ends up at the last "Tar." heading recorded, and the colour
  // check applies to that one.
  for (const Op& op : job)
    if (op.kind == Op::Kind::Text && op.text == "Tar.") target = &op;
  ASSERT_TRUE(unaided && target);
  EXPECT_EQ(target->colour, print::rgb(0, 140, 0));
  EXPECT_TRUE(findText(job, "12.5"));
  EXPECT_TRUE(findText(job, "0"));
  EXPECT_TRUE(findText(job, " 8000 "));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(NalReportTest, SevenReagRowsGiveSevenLegendLines) {
  view(true, 1);
  reagLists();
  FittingState& s = fittingState();
  for (std::size_t c = 0; c < 3; ++c) {
    // The target levels become 65, 70 and 75 dB, while the lists stay at 65 dB for every curve.
    // The legend of measurement 3 still reads 65 dB, so legend text follows the lists and not
    // these levels.
    s.NALTargets.reagLevels[1][c] = static_cast<std::int16_t>(65 + 5 * c);
    s.NALTargets.reagTargets[1][c].fill(100);
  }
  s.NALTargets.unaidedLevel[1] = 65;
  // Both records are at 65 dB, matching curve 1 and the unaided level; 70 and 75 dB find no
  // record. The value 999 marks a missing point, so each record holds just two points, at 1000 and
  // 2000 Hz, which join into one segment.
  for (int kind : {1, 5}) {
    NALMeasuredCurve& m = s.NALMeasuredCurves[1][static_cast<std::size_t>(kind)][2][1];
    m.crvSrcVal = 65;
    m.crvValue.fill(999);
    m.crvValue[9] = 100;
    m.crvValue[19] = 105;
  }
  for (auto& b : fittingWindowModel().NALCrvRA) b.Value = true;
  std::int32_t ear = 2;  // the window's ear wins
  graphPage();
  reports::NAL_Print_SelectedTargetCurves(printer, ear);
  EXPECT_EQ(ear, 1);
  const std::vector<Op> ops = printer.operations();
  std::vector<Op> legends;
  // Legend lines are recognised by their opening bracket; rfind with position 0 can match only at
  // the start of the text.
  for (const Op& op : texts(ops))
    if (op.text.rfind("(", 0) == 0) legends.push_back(op);
  ASSERT_EQ(legends.size(), 7u);
  EXPECT_EQ(legends.front().text, "(Tar. 1) Src: Composite 65 dB");
  EXPECT_EQ(legends.back().text, "(Unaided. 4) Src: Composite 65 dB");
  const reports::NalReportLayout& l = reports::nalReportLayout();
  EXPECT_NEAR(legends.front().y1, l.NALGraphTop + 400.0 * 7 / 11 + 14, 1e-3);
  EXPECT_NEAR(legends.front().x1, l.NALGraphRight + 20, 1e-3);
  // Target symbols only at 200, 1250 and 2000 Hz; measured ones at their
  // nine frequencies (here 1000 Hz, the 2000 Hz point has its own).
  EXPECT_EQ(picturesOf(ops, "Num1.bmp").size(), 1u);  // the legend's
  int numbers = 0;  // the curve's, in type
  for (const Op& t : texts(ops)) numbers += t.text == "1" && !t.font.bold;
  EXPECT_EQ(numbers, 3);
  EXPECT_EQ(picturesOf(ops, "NSymbol.bmp").size(), 2u + 1u);
  // Only measured curve 1 and the unaided one have a record of their level;
  // the other two measurements draw nothing but keep their legend lines.
  int measuredSegments = 0;
  // Pen width 7 tells measured curves from the others here. Two records with one segment each give
  // two lines.
  for (const Op& op : ofKind(ops, Op::Kind::Line))
    if (op.pen.width == 7) ++measuredSegments;
  EXPECT_EQ(measuredSegments, 2);
  EXPECT_TRUE(findText(ops, "(Meas. 3) Src: Composite 65 dB"));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(NalReportTest, SaturationTargetsAreCorrectedForSpeechSignalsOnly) {
  dslEnvironment().ApplyCompositeCorrections = true;
  view(true, 0);
  FittingState& s = fittingState();
  s.NALTargets.mpoRealEarTargets[1].fill(100);
  fittingWindowModel().NALCrvSPLre[0].Value = true;
  fittingWindowModel().NALCrvSPLre[2].Value = true;
  std::int32_t ear = 1;

  // Position 0 selects the pure tone, for which no band may be corrected. The lines drawn now are
  // kept in plain for comparison with the composite run.
  selectItem(fittingWindowModel().NALTargetTypSPLre[0], {{"Pure Tone", 5}, {"Composite", 6}}, 0);
  graphPage();
  reports::NAL_Print_SelectedTargetCurves(printer, ear);
  EXPECT_EQ(corrections, 0);
  EXPECT_TRUE(findText(printer.operations(), "(Tar. 1) Src: Pure Tone 90 dB"));
  EXPECT_TRUE(findText(printer.operations(), "(Meas. 1) Src: Pure Tone 90 dB"));
  const std::vector<Op> plain = ofKind(printer.operations(), Op::Kind::Line);

  printer.clearLog();
  fittingWindowModel().NALTargetTypSPLre[0].ListIndex = 1;
  reports::NAL_Print_SelectedTargetCurves(printer, ear);
  // One correction for each of the 19 bands of the single ticked target curve.
  EXPECT_EQ(corrections, 19);
  EXPECT_TRUE(findText(printer.operations(), "(Tar. 1) Src: Composite 90 dB"));
  // The corrected band lies where the correction puts it.
  const float corrected = measure::correctNALTargetInSpectrum(90, 0, 6, 100, false);
  const std::vector<Op> lines = ofKind(printer.operations(), Op::Kind::Line);
  ASSERT_FALSE(lines.empty());
  // (the page's dB scale: its top 160 dB, the graph's top and bottom its ends)
  const reports::NalReportLayout& l = reports::nalReportLayout();
  // q counts downwards from 160 dB, so an uncorrected 100 dB would give 60. In the formula below,
  // q equal to NALScaleMin lands on the graph's top and q equal to NALScaleMax on its bottom.
  const float q = static_cast<float>(160 - reports::oneDecimal(corrected));
  EXPECT_NEAR(lines.front().y1,
              l.NALGraphBottom - (static_cast<float>(l.NALScaleMax) - q) * (l.NALGraphBottom - l.NALGraphTop) /
                                     static_cast<float>(l.NALScaleMax - l.NALScaleMin),
              1e-3);
  // Counting calls alone would not show that the corrected value is used; the first line must also
  // have moved from its pure-tone position.
  EXPECT_NE(lines.front().y1, plain.front().y1);
}

TEST_F(NalReportTest, ListWithoutSelectionTakesTheDefaultTypeOnTheWindow) {
  view(true, 2);
  fittingState().nal.NALCrvSignalOutputType[1] = 1;  // pure-tone mode
  FittingWindowModel& w = fittingWindowModel();
  // Position -1 means nothing is selected. Printing has to select the pure tone in the window's
  // own list, report that through typeListChosen, and use it in the legend.
  selectItem(w.NALTargetTypRI[1], {{"Pure Tone", 5}}, -1);
  w.NALCrvRI[1].Value = true;
  std::int32_t ear = 1;
  graphPage();
  reports::NAL_Print_SelectedTargetCurves(printer, ear);
  EXPECT_EQ(w.NALTargetTypRI[1].ListIndex, 0);
  EXPECT_EQ(listsChosen, (std::vector<std::string>{"NALTargetTypRI(1)"}));
  EXPECT_TRUE(findText(printer.operations(), "(Tar. 2) Src: Pure Tone"));
}

TEST_F(NalReportTest, DrawersEmptyTheirMarkersAndDotTheLastPoint) {
  graphPage();
  std::array<double, 80> empty;
  empty.fill(-999);
  empty[5] = -32768;
  reports::NAL_DrawCurveMEASURED(empty, printer, "", print::kRed, 0, true);
  EXPECT_TRUE(printer.operations().empty());
  // The drawer works on the caller's array: both markers for a missing value, -999 and -32768,
  // come back as 999.
  for (double v : empty) EXPECT_EQ(v, 999);

  std::array<double, 19> target;
  target.fill(999);
  // Only the last band has a value, so there is no neighbour to join it to; it is drawn as a
  // single dotted line of almost no length.
  target[18] = 90;
  reports::NAL_DrawCurve(target, printer, "", print::kRed, 2, true);
  const std::vector<Op> lines = ofKind(printer.operations(), Op::Kind::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].pen.width, 1);
  EXPECT_EQ(lines[0].pen.style, print::LineStyle::Dot);
  EXPECT_NEAR(lines[0].x1, lines[0].x2, 0.5);
  EXPECT_NEAR(lines[0].y1, lines[0].y2, 1e-9);
}

TEST_F(NalReportTest, AudiometricCurvesCountOnlyPrintedLegends) {
  FittingWindowModel& w = fittingWindowModel();
  w.CrvLbl3[2].Value = true;
  w.CrvLbl3[2].ForeColor = print::kBlue;
  setCell(w.Gr_DSLAssessment, 500, 2, "30");
  setCell(w.Gr_DSLAssessment, 8000, 2, "160");
  graphPage();
  reports::Print_HLCurvesNAL(printer, 1);
  const std::vector<Op> ops = printer.operations();
  const Op* legend = findText(ops, "BC (HL)");
  ASSERT_TRUE(legend);
  // Curve label 2 is the only one ticked, so its legend takes the first row; unticked curves
  // before it leave no gap.
  EXPECT_NEAR(legend->y1, reports::nalReportLayout().NALAudTop + 15, 1e-3);
  // 500 Hz to where the line to 160 dB HL (under the box) leaves it at the
  // bottom edge, with no mark there (a crossing is no measured level); the
  // 8000 Hz level under the box has its arrow at its own frequency, on the
  // box's right edge, pointing down.
  const std::vector<Op> lines = ofKind(ops, Op::Kind::Line);
  ASSERT_EQ(lines.size(), 4u);
  const float bottom = reports::nalReportLayout().NALAudBottom;
  EXPECT_EQ(lines[0].pen.width, 2);  // predicted UL: the BC curve keeps width 1
  EXPECT_FLOAT_EQ(lines[0].y2, bottom);
  int stems = 0;
  for (const Op& l : lines) {
    EXPECT_FALSE(l.y1 == bottom && l.y2 == bottom && l.x1 != l.x2) << "along the bottom edge";
    // A stem is a vertical line that ends on the bottom edge within 5 units of the right edge. The
    // comparison is added as 0 or 1, so stems counts the arrows at 8000 Hz.
    stems += l.x1 == l.x2 && l.y2 == bottom && l.y1 < bottom &&
             std::fabs(l.x1 - reports::nalReportLayout().NALAudRight) < 5;
  }
  EXPECT_EQ(stems, 1);
  EXPECT_LT(lines[0].x2, reports::nalReportLayout().NALAudRight - 5) << "the crossing is before 8 kHz";
}

TEST_F(NalReportTest, FailedNumericPageStillEndsItsDocument) {
  view(true, 1);
  // The failure strikes after "CRV - 1" has been written. The job must keep that heading, show one
  // message box and end its document exactly once.
  failOnText("CRV - 2");
  reports::PrintNALTests(1, false, true);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "PrintNALCurveData_Error: (printing curve data) 482. Printer error");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(ofKind(jobs[0], Op::Kind::EndDoc).size(), 1u);
  EXPECT_TRUE(findText(jobs[0], "CRV - 1"));
}

TEST_F(NalReportTest, BothChoicesMakeTwoJobsGraphFirst) {
  view(true, 1);
  reports::PrintNALTests(1, true, true);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_TRUE(findText(jobs[0], "NAL Targets and Measurements (REAG)"));
  EXPECT_TRUE(findText(jobs[1], "NAL Tar. & Meas. For REAG Curves"));
  // The two jobs are separate documents, so each needs its own EndDoc.
  for (const auto& job : jobs) EXPECT_EQ(ofKind(job, Op::Kind::EndDoc).size(), 1u);
}

}  // namespace
}  // namespace orvalis::testing

// The DSL report on the recording printer: its page scale and frames, the
// parameter texts, the pages and page break, the data table and the curves
// with their legends.
#include <gmock/gmock.h>

#include <cmath>

#include "FittingReportFixture.h"
#include "shell/ShellState.h"

namespace orvalis::testing {
namespace {


class DslReportTest : public FittingReportFixture {
 protected:
  // The graph frames alone on a page `width` units wide, from y = 300.
  std::vector<Op> frames(std::int32_t ear) {
    print::RecordingPrinter p;
    p.setScale(0, 0, reports::dslReportPage().pageWidth, 1000);
    p.setCurrentY(300);
    reports::PrintDSLGraphFrames(p, ear);
    frameEndY = p.currentY();
    return p.operations();
  }
  double frameEndY = 0;
};

TEST_F(DslReportTest, FramesOnLetterSitWhereThePageWidthPutsThem) {
  reports::dslReportPage().pageWidth = 769.2f;
  const std::vector<Op> ops = frames(1);
  const reports::DslReportPage& page = reports::dslReportPage();
  EXPECT_NEAR(page.dslGraphBox.left, 30.768, 1e-3);
  EXPECT_NEAR(page.dslGraphBox.right, 480.768, 1e-3);
  EXPECT_FLOAT_EQ(page.dslGraphBox.top, 340);
  EXPECT_FLOAT_EQ(page.dslGraphBox.bottom, 740);
  EXPECT_NEAR(page.audioGraphBox.left, 503.768, 1e-3);
  EXPECT_NEAR(page.audioGraphBox.right, 703.768, 1e-3);
  EXPECT_FLOAT_EQ(page.audioGraphBox.top, 340);
  EXPECT_FLOAT_EQ(page.audioGraphBox.bottom, 540);
  EXPECT_DOUBLE_EQ(frameEndY, 790);
  // Level labels as text from 160 at the top edge down to 80 at the bottom.
  const Op* top = findText(ops, "160");
  const Op* bottom = findText(ops, "80");
  ASSERT_TRUE(top && bottom);
  EXPECT_NEAR(top->y1, 337, 1e-3);
  EXPECT_NEAR(bottom->y1, 737, 1e-3);
  EXPECT_NEAR(top->x1, 30.768 - 25, 1e-3);
  // Frequency labels as numbers; the audiometric levels too.
  EXPECT_TRUE(findText(ops, " 8000 "));
  EXPECT_TRUE(findText(ops, " 140 "));
  EXPECT_TRUE(findText(ops, "SPL dB (RE)"));
  // Octave labels at sixths of each box's width, 10 units left of their tick;
  // hearing levels 0 to 140 down the audiometric box.
  std::vector<std::pair<double, double>> octaves;
  for (const Op& op : ops)
    if (op.kind == Op::Kind::Text && (op.text == " 250 " || op.text == " 8000 ")) octaves.emplace_back(op.x1, op.y1);
  const auto& d = page.dslGraphBox;
  const auto& a = page.audioGraphBox;
  ASSERT_EQ(octaves.size(), 4u);
  EXPECT_NEAR(octaves[0].first, d.left + 75 - 10, 1e-3);
  EXPECT_NEAR(octaves[1].first, d.right - 10, 1e-3);
  EXPECT_NEAR(octaves[1].second, d.bottom + 7, 1e-3);
  EXPECT_NEAR(octaves[2].first, a.left + 200.0 / 6 - 10, 1e-3);
  EXPECT_NEAR(octaves[3].first, a.right - 10, 1e-3);
  EXPECT_NEAR(octaves[3].second, a.bottom + 7, 1e-3);
  const Op* hl0 = findText(ops, " 0 ");
  const Op* hl140 = findText(ops, " 140 ");
  ASSERT_TRUE(hl0 && hl140);
  EXPECT_NEAR(hl0->x1, a.left - 23, 1e-3);
  EXPECT_NEAR(hl0->y1, a.top - 3, 1e-3);
  EXPECT_NEAR(hl140->y1, a.bottom - 3, 1e-3);
}

TEST_F(DslReportTest, LevelAxisFollowsTheEarsDisplay) {
  struct Case {
    std::int32_t ear, site, data;
    int scroll;
    const char* title;
    const char* topLabel;
    const char* bottomLabel;
  };
  const Case cases[] = {
      {1, 1, 1, 0, "SPL dB (RE)", "160", "80"},      {2, 1, 1, 0, "SPL (dB) (RE)", "160", "80"},
      {1, 1, 2, 0, "Gain (RE)", "100", "20"},        {1, 2, 1, 0, "SPL dB (Coupler)", "160", "80"},
      {2, 2, 2, 0, "Gain (Coupler)", "100", "20"},   {1, 1, 1, 20, "SPL dB (RE)", "140", "60"},
      {1, 7, 9, 0, "SPL dB (RE)", "160", "80"}};
  reports::dslReportPage().pageWidth = 769.2f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    DSLEarData& r = fittingState().earRecord(c.ear);
    r.DSLMidLInput = c.site;
    r.DSLMidLData = c.data;
    fittingWindowModel().vsbGraph2.Value = c.scroll;
    const std::vector<Op> ops = frames(c.ear);
    const Op* title = findText(ops, c.title);
    ASSERT_TRUE(title);
    const Op* top = findText(ops, c.topLabel);
    const Op* bottom = findText(ops, c.bottomLabel);
    ASSERT_TRUE(top && bottom);
    EXPECT_LT(top->y1, bottom->y1);
    // Over the axis (whose top lies at 340), at 330 or a few units higher,
    // where this platform's font would bring it onto the top level number.
    EXPECT_LE(title->y1, 330 + 1e-3);
    EXPECT_GE(title->y1, 320);
  }
}

TEST_F(DslReportTest, GraphLinesOffLeavesTheGridsOut) {
  reports::dslReportPage().pageWidth = 769.2f;
  auto greyLines = [](const std::vector<Op>& ops) {
    return std::count_if(ops.begin(), ops.end(), [](const Op& op) {
      return op.kind == Op::Kind::Line && op.pen.colour == reports::kReportGridGrey;
    });
  };
  // DSL grid: 10 frequencies and 17 levels; audiometric: 10 and 14.
  EXPECT_EQ(greyLines(frames(1)), 10 + 17 + 10 + 14);
  dslEnvironment().GraphLines = false;
  const std::vector<Op> ops = frames(1);
  EXPECT_EQ(greyLines(ops), 0);
  EXPECT_TRUE(findText(ops, "DSL Targets and Measurements"));
}

TEST_F(DslReportTest, ParameterTextsComeFromTheEarsCodes) {
  struct Case {
    std::int32_t transducer, compression, spectrum;
    const char* transducerText;
    const char* compressionText;
    const char* spectrumText;
  };
  const Case cases[] = {{0, 35, 0, "ER3 Insert Earphone", "Imin dB", "UWO Child"},
                        {6, 40, 1, "Insert Custom Mold", "40 dB", "Cox & Moore"},
                        {5, 65, 2, "Insert Custom Mold", "65 dB", "International"},
                        {11, 27, 3, "", "", ""},
                        {-1, 83, 0, "", "", "UWO Child"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transducer);
    DSLEarData& r = fittingState().DSLEarRight;
    r.DSLTransducer = c.transducer;
    r.DSLCompTh = c.compression;
    r.DSLspeechSpectrum = c.spectrum;
    fittingWindowModel().TestComment.Text = "Feedback at 3 kHz";
    print::RecordingPrinter p;
    reports::dslReportPage().pageWidth = 769.2f;
    p.setScale(0, 0, 769.2, 1000);
    p.setCurrentY(790);
    p.setDrawWidth(2);
    ContinuedTexts notes;
    reports::PrnDSLParameters(p, 1, notes);
    const std::vector<Op> ops = p.operations();
    auto after = [&](const std::string& label) {
      for (std::size_t i = 0; i + 1 < ops.size(); ++i)
        if (ops[i].kind == Op::Kind::Text && ops[i].text == label) return ops[i + 1].text;
      return std::string("<missing>");
    };
    EXPECT_EQ(after("Transducer: "), c.transducerText);
    EXPECT_EQ(after("Compression Threshold: "), c.compressionText);
    EXPECT_EQ(after("Speech Spectrum: "), c.spectrumText);
    // The block and the notes go on whatever the codes.
    EXPECT_TRUE(findText(ops, " TEST NOTES"));
    EXPECT_TRUE(findText(ops, "  F"));
    EXPECT_EQ(boxes.count(), 0u);
  }
}

TEST_F(DslReportTest, BothPagesMakeOneDocumentWithOnePageBreak) {
  fittingState().DSLEarRight.DSLMidLInput = 2;
  selectItem(fittingWindowModel().DSLSrcType[0], {{"Speech", 1}, {"ICRA", 2}}, 1);
  selectItem(fittingWindowModel().DSLSrcVal[0], {{"55", 55}, {"65", 65}}, 1);
  // The report reads the window's typing back into the record first.
  setCell(fittingWindowModel().Gr_DSLAssessment, 250, 1, "35");
  reports::PrintDSLTests(1, true, true);
  ASSERT_EQ(jobs.size(), 1u);
  const std::vector<Op>& job = jobs[0];
  EXPECT_EQ(ofKind(job, Op::Kind::NewPage).size(), 1u);
  EXPECT_EQ(ofKind(job, Op::Kind::EndDoc).size(), 1u);
  EXPECT_TRUE(findText(job, " DSL TEST "));
  EXPECT_TRUE(findText(job, " DSL Test Data"));
  EXPECT_TRUE(findText(job, "Coup - DSL TAR. CRV 1 : ICRA 65 dB. : "));
  EXPECT_TRUE(findText(job, " 35 "));
  EXPECT_TRUE(findText(job, " - "));
  // The aid's texts from the office records; the letter page's width.
  EXPECT_TRUE(findText(job, "Sonex  "));
  EXPECT_TRUE(findText(job, "Aria 2  "));
  EXPECT_TRUE(findText(job, "SN-41  "));
  EXPECT_NEAR(reports::dslReportPage().pageWidth, 769.2, 1e-3);
  EXPECT_EQ(boxes.count(), 0u);

  jobs.clear();
  reports::PrintDSLTests(1, false, true);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(ofKind(jobs[0], Op::Kind::NewPage).size(), 0u);
  EXPECT_TRUE(findText(jobs[0], " DSL Test Data"));
  EXPECT_FALSE(findText(jobs[0], " DSL Test Parameters "));
}

TEST_F(DslReportTest, TestDateIsTheWindowsDateOrTheSessionsInTheGeneralFormat) {
  struct Case {
    const char* picker;
    const char* format;
    const char* printed;
  } cases[] = {
      {"2026-11-30", "dd/mm/yyyy", "30/11/2026"},
      {"", "dd/mm/yyyy", "01/12/2026"},  // a cleared picker keeps the session's date
      {"", "", "2026/12/01"},
  };
  const std::string formatBefore = shellState().generalDateFormat;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picker);
    fittingState().session.DSLTestDate = "2026-12-01";
    fittingWindowModel().tstDate.Text = c.picker;
    shellState().generalDateFormat = c.format;
    jobs.clear();
    reports::PrintDSLTests(1, true, false);
    ASSERT_EQ(jobs.size(), 1u);
    const std::vector<Op> printed = texts(jobs[0]);
    std::string date = "<missing>";
    for (std::size_t i = 0; i + 1 < printed.size(); ++i)
      if (printed[i].text == "Test Date: ") date = printed[i + 1].text;
    EXPECT_EQ(date, c.printed);
  }
  shellState().generalDateFormat = formatBefore;
}

TEST_F(DslReportTest, FailedRunEndsItsDocumentWithWhatWasDrawn) {
  // The graph frames have no handler of their own: the run's box, and the
  // pages so far are sent.
  failOnText("DSL Targets and Measurements");
  reports::PrintDSLTests(1, true, true);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "PrintDSLTests_Error: Printer error. 482");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(ofKind(jobs[0], Op::Kind::EndDoc).size(), 1u);
  EXPECT_TRUE(findText(jobs[0], "TEST EAR: "));
  EXPECT_FALSE(findText(jobs[0], " DSL Test Data"));
}

TEST_F(DslReportTest, A4PageIsNarrower) {
  reportHeaderGlobals().paperSizeCode = 9;
  reports::PrintDSLTests(2, true, false);
  EXPECT_NEAR(reports::dslReportPage().pageWidth, 714.3, 1e-3);
  ASSERT_EQ(jobs.size(), 1u);
  const Op* ear = findText(jobs[0], "LEFT");
  ASSERT_TRUE(ear);
  EXPECT_EQ(ear->colour, print::kBlue);
}

TEST_F(DslReportTest, DataPageTakesTheVerificationGridOfTheEarsSite) {
  FittingWindowModel& w = fittingWindowModel();
  setCell(w.Gr_DSLMidVerification, 250, 1, "71.5");  // real-ear target of curve 1
  setCell(w.Gr_DSLMidVerification, 250, 2, "66");    // its coupler column
  fittingState().DSLEarRight.curve(8).DSLYDataVal[9] = -4.5f;
  print::RecordingPrinter p;
  reports::dslReportPage().pageWidth = 769.2f;
  p.setScale(0, 0, 769.2, 1000);
  p.setCurrentY(80);
  reports::PrnDSLData(p, 1);
  const std::vector<Op> ops = p.operations();
  EXPECT_TRUE(findText(ops, "RE - DSL TAR. CRV 1:   dB. : "));
  EXPECT_TRUE(findText(ops, "71.5"));
  EXPECT_FALSE(findText(ops, "66"));
  // A negative record value has no blank before it; the tenth column is 8000 Hz.
  const Op* negative = findText(ops, "-4.5 ");
  ASSERT_TRUE(negative);
  EXPECT_DOUBLE_EQ(negative->x1, 717);
  // 19 record rows and 8 verification rows, each ruled.
  EXPECT_EQ(ofKind(ops, Op::Kind::Line).size(), 27u);
}

class DslCurvesTest : public DslReportTest {
 protected:
  void SetUp() override {
    DslReportTest::SetUp();
    reports::dslReportPage().pageWidth = 769.2f;
    printer.setScale(0, 0, 769.2, 1000);
    printer.setCurrentY(300);
    reports::PrintDSLGraphFrames(printer, 1);
    printer.clearLog();
  }
  print::RecordingPrinter printer;
};

TEST_F(DslCurvesTest, MeasuredCurveHasSymbolsAtNineFrequenciesAndIsMarkedWhereItLeavesTheWindow) {
  std::array<float, 80> curve;
  curve.fill(-999);
  for (int n = 0; n < 80; ++n) curve[static_cast<std::size_t>(n)] = 120;
  curve[2] = 999;       // 300 Hz: no point
  curve[3] = -32768;    // 400 Hz: no point
  curve[10] = 170;      // 1100 Hz, above the window
  reports::DSL_PRINTCurveMEASURED(printer, curve, shellTables().fittingCurveMarkers[0].bold, print::kRed, 2, false);
  const std::vector<Op> ops = printer.operations();
  // A number at each of the nine symbol frequencies (none is 1100 Hz), the
  // curve's number in bold type.
  int numbers = 0;
  for (const Op& t : texts(ops)) numbers += t.text == "1" && t.font.bold;
  EXPECT_EQ(numbers, 9);
  EXPECT_TRUE(ofKind(ops, Op::Kind::Picture).empty());
  // The two segments of 1100 Hz each end at the top edge where they cross
  // it; nothing runs above it or along it. One arrow on the edge there
  // (the two crossings stand closer than an arrow is wide) says the curve
  // goes on above: 77 segments and the arrow's three strokes, all inked.
  const std::vector<Op> lines = ofKind(ops, Op::Kind::Line);
  EXPECT_EQ(lines.size(), 80u);
  std::vector<double> stems;
  for (const Op& l : lines) {
    EXPECT_EQ(l.pen.width, 7);
    EXPECT_NE(l.pen.mode, print::DrawMode::NoOp);
    EXPECT_GE(l.y1, 340);
    EXPECT_GE(l.y2, 340);
    EXPECT_FALSE(l.y1 == 340 && l.y2 == 340 && l.x1 != l.x2) << "a line along the top edge";
    if (l.x1 == l.x2 && l.y2 == 340 && l.y1 > 340) stems.push_back(l.x1);
  }
  ASSERT_EQ(stems.size(), 1u);
  const auto& box = reports::dslReportPage().dslGraphBox;
  EXPECT_NEAR(stems[0], reports::xOfFrequency(box.left, double(box.right) - box.left, 1100), 8);
  // 100 Hz lies on the left edge; 120 dB at the middle of 80..160.
  EXPECT_NEAR(lines.front().x1, 30.768, 1e-3);
  EXPECT_NEAR(lines.front().y1, 540, 1e-3);
  // The segment over the gap runs from 200 Hz straight to 500 Hz.
  EXPECT_NEAR(lines[1].x1, lines[0].x2, 1e-9);
}

TEST_F(DslCurvesTest, LegendsFollowTheTickedBoxesAndTheEighthOpensTheSecondColumn) {
  FittingWindowModel& w = fittingWindowModel();
  for (int k = 0; k <= 10; ++k) {
    w.CrvLbl4[static_cast<std::size_t>(k)].Value = true;
    w.CrvLbl4[static_cast<std::size_t>(k)].ForeColor = print::rgb(10 * k, 0, 0);
  }
  selectItem(w.DSLSrcType[1], {{"Speech", 1}}, 0);
  selectItem(w.DSLSrcVal[1], {{"70", 70}}, 0);
  setCell(w.Gr_DSLMidVerification, 1000, 1, "90");
  setCell(w.Gr_DSLMidVerification, 2000, 1, "95");
  setCell(w.Gr_LTass, 1000, 1, "60");
  setCell(w.Gr_DSLAssessment, 1000, 3, "40");
  reports::Print_TargetCurves(printer, 1);
  const std::vector<Op> ops = printer.operations();
  const Op* first = findText(ops, "(Tar. 1) ");
  const Op* eighth = findText(ops, "(Meas. 4) ");
  ASSERT_TRUE(first && eighth);
  EXPECT_TRUE(findText(ops, "(Tar. 2) Src: Speech 70 dB"));
  // The text starts 10 units right of its symbol's place (the symbol is as
  // high as the text and ends before it), and the second column 180 units
  // right of the first, where Letter has room for it.
  EXPECT_NEAR(first->x1, 480.768 + 10 + 10, 1e-3);
  EXPECT_NEAR(eighth->x1 - first->x1, 180, 1e-3);
  EXPECT_NEAR(eighth->y1, first->y1, 1e-3);
  EXPECT_TRUE(findText(ops, "Threshold"));
  EXPECT_TRUE(findText(ops, "LTASS"));
  EXPECT_EQ(boxes.count(), 0u);

  // The gain view drops the SPL curves and the speech spectrum, and the
  // measured curves of a 0 dB source.
  printer.clearLog();
  fittingState().DSLEarRight.DSLMidLData = 2;
  fittingState().DSLEarRight.dslsignalFilter = 2;
  reports::Print_TargetCurves(printer, 1);
  const std::vector<Op> gain = printer.operations();
  EXPECT_FALSE(findText(gain, "Threshold"));
  EXPECT_FALSE(findText(gain, "LTASS"));
  int legendLines = 0;
  for (const Op& t : texts(gain)) legendLines += t.text.size() > 2;  // not a curve's number
  EXPECT_EQ(legendLines, 8);
  for (const Op& l : ofKind(gain, Op::Kind::Line)) EXPECT_NE(l.pen.colour, print::kWhite);
}

TEST_F(DslCurvesTest, TheLegendFitsThePageBesideItsSymbolsOnLetterAndA4) {
  FittingWindowModel& w = fittingWindowModel();
  for (int k = 0; k <= 10; ++k) w.CrvLbl4[static_cast<std::size_t>(k)].Value = true;
  for (std::size_t row = 0; row < 4; ++row) {
    selectItem(w.DSLSrcType[row], {{"DS ANSI", 8}}, 0);
    selectItem(w.DSLSrcVal[row], {{"100", 100}}, 0);
  }
  for (const float pageWidth : {769.2f, 707.07f}) {
    SCOPED_TRACE(pageWidth);
    reports::dslReportPage().pageWidth = pageWidth;
    printer.setScale(0, 0, pageWidth, 1000);
    printer.setCurrentY(300);
    reports::PrintDSLGraphFrames(printer, 1);
    printer.clearLog();
    reports::Print_TargetCurves(printer, 1);
    const std::vector<Op> ops = printer.operations();
    const std::vector<Op> printed = texts(ops), pictures = ofKind(ops, Op::Kind::Picture);
    const reports::ReportGraphBox& graph = reports::dslReportPage().dslGraphBox;
    int legendLines = 0;
    for (const Op& text : printed) {
      if (text.x1 <= graph.right) continue;
      ++legendLines;
      printer.setFont(text.font);
      EXPECT_LE(text.x1 + printer.textWidth(text.text), pageWidth) << text.describe();
      // Its symbol stands left of it on the same line and ends before it.
      const Op* symbol = nullptr;
      for (const Op& picture : pictures)
        if (std::abs(picture.y1 - text.y1) < 1e-6 && picture.x1 < text.x1 && (!symbol || picture.x1 > symbol->x1))
          symbol = &picture;
      ASSERT_NE(symbol, nullptr) << text.describe();
      // (x2 is where the symbol as painted ends; y2 its bottom, within the
      // line's height so that the lines' symbols never pile up)
      EXPECT_LE(symbol->x2, text.x1) << text.describe();
      printer.setFont(text.font);
      EXPECT_LE(symbol->y2, text.y1 + printer.textHeight()) << text.describe();
      // And no text of the other column runs into it.
      for (const Op& other : printed)
        if (&other != &text && std::abs(other.y1 - text.y1) < 1e-6 && other.x1 < text.x1 && other.x1 > graph.right) {
          printer.setFont(other.font);
          EXPECT_LE(other.x1 + printer.textWidth(other.text), symbol->x1) << other.describe();
        }
    }
    EXPECT_EQ(legendLines, 11);
    // Every line keeps inside the graph's height.
    for (const Op& text : printed)
      if (text.x1 > graph.right) { EXPECT_LE(text.y1 + printer.textHeight(), graph.bottom + 1) << text.describe(); }
  }
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(DslCurvesTest, SourceTypeOutsideTheStoreSkipsOnlyThatMeasurement) {
  FittingWindowModel& w = fittingWindowModel();
  w.CrvLbl4[1].Value = true;
  w.CrvLbl4[3].Value = true;
  selectItem(w.DSLSrcType[0], {{"Odd", 12}}, 0);
  selectItem(w.DSLSrcType[1], {{"Speech", 1}}, 0);
  selectItem(w.DSLSrcVal[1], {{"65", 65}}, 0);
  auto& m = fittingState().DSLMeasuredCurves[1][0][static_cast<std::size_t>(getLevelIndex(65))][1];
  m.crvValue.fill(-999);
  m.crvValue[9] = 100;
  m.crvValue[19] = 110;
  reports::Print_TargetCurves(printer, 1);
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_TRUE(findText(printer.operations(), "(Meas. 1) Src: Odd"));
  EXPECT_TRUE(findText(printer.operations(), "(Meas. 2) Src: Speech 65 dB"));
  EXPECT_EQ(ofKind(printer.operations(), Op::Kind::Line).size(), 1u);
}

TEST_F(DslCurvesTest, HearingLevelsKeepToTheAudiometricBox) {
  FittingWindowModel& w = fittingWindowModel();
  w.CrvLbl3[2].Value = true;
  w.CrvLbl3[2].ForeColor = print::kBlue;
  setCell(w.Gr_DSLAssessment, 500, 2, "150");
  setCell(w.Gr_DSLAssessment, 4000, 2, "-10");
  setCell(w.Gr_DSLAssessment, 1000, 1, "30");  // AC, not ticked
  reports::Print_HLCurves(printer, 1);
  const std::vector<Op> ops = printer.operations();
  // 150 dB HL at 500 Hz lies under the box, -10 at 4 kHz over it: the line
  // between runs from where it comes in at the bottom edge to where it goes
  // out at the top, each edge marked by an arrow pointing out; neither
  // point has a symbol, and nothing runs along an edge.
  const std::vector<Op> lines = ofKind(ops, Op::Kind::Line);
  std::vector<Op> curve;
  int stems = 0;
  for (const Op& l : lines) {
    EXPECT_GE(std::min(l.y1, l.y2), 340 - 1e-3);
    EXPECT_LE(std::max(l.y1, l.y2), 540 + 1e-3);
    EXPECT_FALSE((l.y1 == 340 && l.y2 == 340) || (l.y1 == 540 && l.y2 == 540)) << "along an edge";
    if (l.x1 == l.x2 && (l.y2 == 340 || l.y2 == 540)) ++stems;
    else if (std::fabs(l.y1 - 540) < 1e-3 && std::fabs(l.y2 - 340) < 1e-3) curve.push_back(l);
  }
  ASSERT_EQ(curve.size(), 1u);
  EXPECT_EQ(curve[0].pen.width, 3);
  EXPECT_EQ(stems, 2);
  const Op* legend = findText(ops, "BC (HL)");
  ASSERT_TRUE(legend);
  EXPECT_NEAR(legend->y1, 355, 1e-3);
  EXPECT_EQ(picturesOf(ops, "kucuktur.bmp").size(), 1u);  // the legend's: both points lie beyond the box
}

TEST_F(DslCurvesTest, MissingSymbolPictureIsLeftOut) {
  FittingWindowModel& w = fittingWindowModel();
  setCell(w.Gr_DSLMidVerification, 500, 1, "100");
  setCell(w.Gr_DSLMidVerification, 2000, 1, "110");
  std::filesystem::remove(shellTables().fittingCurveMarkers[0].plain);
  reports::DSL_PRINTCurve(printer, w.Gr_DSLMidVerification, 1, shellTables().fittingCurveMarkers[0].plain, print::kRed,
                          false, false);
  EXPECT_TRUE(ofKind(printer.operations(), Op::Kind::Picture).empty());
  ASSERT_EQ(ofKind(printer.operations(), Op::Kind::Line).size(), 1u);
  EXPECT_EQ(ofKind(printer.operations(), Op::Kind::Line)[0].pen.style, print::LineStyle::Dot);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(DslCurvesTest, BadCellEndsTheCurveWithItsBox) {
  FittingWindowModel& w = fittingWindowModel();
  w.CrvLbl4[0].Value = true;
  setCell(w.Gr_DSLMidVerification, 500, 1, "90");
  setCell(w.Gr_DSLMidVerification, 1000, 1, "9x");
  reports::Print_TargetCurves(printer, 1);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "DSL_PRINTCurve_Error: Type mismatch: 13");
  EXPECT_TRUE(findText(printer.operations(), "(Tar. 1) "));
}

}  // namespace
}  // namespace orvalis::testing

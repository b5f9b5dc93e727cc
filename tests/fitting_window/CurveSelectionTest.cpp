// Choosing curves, entering points on the assessment graph, the scroll bars
// and copying the current page's grid.
#include <gtest/gtest.h>

#include "FittingWindowFixture.h"
#include "shell/helpers/ClipboardPort.h"
#include "fitting/CurveColours.h"
#include "fitting/CurveSelection.h"
#include "shell/IniSettings.h"
#include "shell/colours/CurveBoxes.h"
#include "fitting/FittingGraphGeometry.h"
#include "fitting/FittingGraphs.h"

namespace orvalis::testing {
namespace {

// Calls the fitting window's mouse, click and scroll handlers directly on the loaded model and
// checks what they leave in grids, boxes, markers and the clipboard. The selected curve is the
// state they share: check boxes and grid cells set it, and a click on the graph writes into the
// column it points to. Loading comes first in the set-up, and message boxes are cleared
// afterwards, so a box found later comes from the test's own steps.
class CurveSelectionTest : public FittingWindowFixture {
 protected:
  void SetUp() override {
    FittingWindowFixture::SetUp();
    DSLTestFrm_Load();
    boxes.clear();
  }
  // Uses the window's own geometry with the rounded graph width, so a simulated click lands on the
  // wanted band whatever the graph's size.
  double xOf(int frequency) {
    const FittingGraph& g = fittingWindowModel().Grp_Assess;
    return fittingGraphX(std::nearbyint(g.ScaleWidth), frequency);
  }
};

TEST_F(CurveSelectionTest, GraphEntryRoundsToFiveDecibelsInTheSelectedColumn) {
  FittingWindowModel& w = fittingWindowModel();
  GridModel& grid = w.Gr_DSLAssessment;
  DSL_SelectCurve(2, "Gr_DSLAssessment");
  struct Case {
    double y;
    const char* expected;
  } cases[] = {{41.4, "40"}, {42, "45"}, {11, "10"}, {14, "15"}, {-3, "0"}};
  for (const Case& c : cases) {
    Grp_Assess_MouseDown(xOf(1000), c.y);
    EXPECT_EQ(grid.textMatrix(5, 2), c.expected) << c.y;
  }
  EXPECT_TRUE(w.CrvLbl3[2].Value);
  // Left of the 250 Hz band nothing is written.
  grid.setTextMatrix(2, 2, "");
  Grp_Assess_MouseDown(1, 30);
  for (int r = 2; r < grid.rows(); ++r) {
    // Row 5 is 1000 Hz and still holds the last entry of the loop, so it is left out.
    if (r != 5) { EXPECT_EQ(grid.textMatrix(r, 2), "") << r; }
  }
  // Predicted upper limits become measured, and the point goes to column 6.
  w.SSOption5[0].Value = true;
  w.SSOption5[1].Value = false;
  // Curve 1 is the upper limit. Its measured values have their own column, so the click must
  // change the setting before it writes.
  DSL_SelectCurve(1, "Gr_DSLAssessment");
  Grp_Assess_MouseDown(xOf(1000), 90);
  EXPECT_TRUE(w.SSOption5[1].Value);
  EXPECT_FALSE(w.SSOption5[0].Value);
  EXPECT_EQ(fittingState().currentEarRecord().DSLupperLimit, 1);
  EXPECT_EQ(grid.textMatrix(5, 6), "90");
  // The handler sets option buttons itself; a loading flag left on would silence the handlers that
  // follow.
  EXPECT_FALSE(screenLoading());
}

TEST_F(CurveSelectionTest, CheckBoxesSelectAndScrollBarsKeepTens) {
  FittingWindowModel& w = fittingWindowModel();
  w.CrvLbl3[0].Value = w.CrvLbl3[2].Value = true;
  DSL_SelectCurve(0, "Gr_DSLAssessment");
  // A checked box of another curve: the first click only selects it.
  CrvLbl3_MouseMove(2);
  // The click has already cleared the box, so the handler must tick it again when the curve was
  // not the current one.
  w.CrvLbl3[2].Value = false;
  CrvLbl3_Click(2, false);
  EXPECT_TRUE(w.CrvLbl3[2].Value);
  EXPECT_EQ(w.selectedDSLCurve.assessment, 2);
  EXPECT_TRUE(w.CrShp3[2].Visible);
  EXPECT_FALSE(w.CrShp3[0].Visible);
  // A target box selects its row's measured curve.
  CrvLbl4_Click(2, true);
  EXPECT_EQ(w.selectedDSLCurve.verification, 3);
  EXPECT_TRUE(w.CrShp4[1].Visible);
  // LTASS takes its two companions along.
  w.CrvLbl4[11].Value = w.CrvLbl4[12].Value = true;
  CrvLbl4_Click(10, false);
  EXPECT_FALSE(w.CrvLbl4[11].Value);
  EXPECT_FALSE(w.CrvLbl4[12].Value);
  // Mid-level grid column 9: linear keeps 3, WDRC selects the loud target.
  w.Gr_DSLMidVerification.setCurrentCell(3, 9);
  fittingState().currentEarRecord().DSLCircuitType = 0;
  Gr_DSLMidVerification_MouseDown();
  EXPECT_EQ(w.selectedDSLCurve.verification, 3);
  fittingState().currentEarRecord().DSLCircuitType = 2;
  Gr_DSLMidVerification_MouseDown();
  EXPECT_EQ(w.selectedDSLCurve.verification, 4);
  EXPECT_TRUE(w.CrShp4[2].Visible);
  // Column 2 of the assessment grid keeps the selection; column 5 picks the upper limit.
  w.Gr_DSLAssessment.setCurrentCell(3, 2);
  Gr_DSLAssessment_MouseDown();
  EXPECT_EQ(w.selectedDSLCurve.assessment, 2);
  w.Gr_DSLAssessment.setCurrentCell(3, 5);
  Gr_DSLAssessment_MouseDown();
  EXPECT_EQ(w.selectedDSLCurve.assessment, 1);

  struct Scroll {
    int value, expected;
  } scrolls[] = {{35, 40}, {15, 20}, {25, 20}, {120, 120}};
  for (const Scroll& s : scrolls) {
    w.vsbGraph2.Value = s.value;
    vsbGraph2_Change();
    EXPECT_EQ(w.vsbGraph2.Value, s.expected) << s.value;
  }
  // The message after << is evaluated on failure alone, so front() is not reached while the list
  // is empty.
  EXPECT_TRUE(boxes.asked().empty()) << boxes.texts().front();
}

TEST_F(CurveSelectionTest, CopyTakesTheGridOfThePageShown) {
  FittingWindowModel& w = fittingWindowModel();
  std::string clipboard = "before";
  // The replacement writer fills the local string, which therefore has to be declared before it
  // and outlive it.
  ClipboardWriterOverride writer([&](const std::string& text, std::string&) {
    clipboard = text;
    return true;
  });
  // Tab 4 offers no grid to copy, so the clipboard keeps its old text.
  w.SSTab1 = 4;
  copyToClipboard();
  EXPECT_EQ(clipboard, "before");
  w.SSTab1 = 0;
  w.Gr_DSLH_LVerification.setCurrentCell(2, 5);
  Gr_DSLH_LVerification_MouseDown();
  EXPECT_EQ(w.selectedHLCurve, 12);
  copyToClipboard();
  EXPECT_NE(clipboard.find("Real Ear Aided Response"), std::string::npos);
}

TEST_F(CurveSelectionTest, ColoursFromAnEmptySettingsFileAndFromKeys) {
  FittingWindowModel& w = fittingWindowModel();
  EXPECT_EQ(w.CrvLbl3[0].ForeColor, 255);
  EXPECT_EQ(w.CrvLbl3[1].ForeColor, 128);
  EXPECT_EQ(w.CrvLbl3[2].ForeColor, 192);
  EXPECT_EQ(w.CrvLbl4[1].ForeColor, 10900520);
  EXPECT_EQ(w.CrvLbl4[0].ForeColor, 10900520);
  EXPECT_EQ(w.CrvLbl4[10].ForeColor, 16711680);
  EXPECT_EQ(w.NALCrvRA[6].ForeColor, 16576);
  fittingState().session.DSLCurrentEar = 2;
  // The colours are read for the current ear, so the ear has to be set before this call.
  getDSLCurveColors();
  EXPECT_EQ(w.CrvLbl3[0].ForeColor, 12582912);
  EXPECT_EQ(w.CrvLbl3[1].ForeColor, 8388736);
  EXPECT_EQ(w.CrvLbl3[2].ForeColor, 16711680);

  const std::string& file = shellState().settingsFilePath;
  // Key "Curve2" counts from one and colours index 1 in all five NAL views.
  WriteIniValue(file, "Orvalis NAL Target Color Settings", "Curve2", IniValue(65280));
  getNALCurveColors();
  EXPECT_EQ(w.NALCrvSPLre[1].ForeColor, 65280);
  EXPECT_EQ(w.NALCrvSPLc[1].ForeColor, 65280);
  EXPECT_EQ(w.NALCrvRA[1].ForeColor, 65280);
  EXPECT_EQ(w.NALCrvRI[1].ForeColor, 65280);
  EXPECT_EQ(w.NALCrv2cc[1].ForeColor, 65280);
  // A value that is no number changes no box.
  WriteIniValue(file, "Orvalis DSL Measurement Color Settings", "Curve2", IniValue("green"));
  // A valid colour is stored beside the bad one to show that a failed read changes nothing, not
  // even the box whose own key is good.
  WriteIniValue(file, "Orvalis DSL Target Color Settings", "Curve1", IniValue(1));
  getDSLVerificationCurveColors();
  EXPECT_EQ(boxes.last().text.rfind("getDSLCurveColors_ERR: ", 0), 0u);
  EXPECT_EQ(w.CrvLbl4[0].ForeColor, 10900520);
  // The colour windows reach the same boxes under the window's name.
  CurveBoxes* boxesOf = fittingCurveBoxOwner().curveBoxes("CrvLbl4");
  // The lookup returns a pointer, so the test stops here on null before using it.
  ASSERT_NE(boxesOf, nullptr);
  boxesOf->setForeColour(3, 42);
  EXPECT_EQ(w.CrvLbl4[3].ForeColor, 42);
}

}  // namespace
}  // namespace orvalis::testing

// The measure buttons' starts: every refusal with its text and nothing sent,
// the highest accepted levels, and the boxes for an audiometer or an unknown
// instrument after the identification.
#include <gtest/gtest.h>

#include "MeasureFixture.h"
#include "fitting/measure/MeasurementControl.h"

namespace orvalis {
namespace {

using measure::fittingMeasurement;

// Each test fills the window model through dslChoice or nalChoice, calls the button's click
// handler, and judges the outcome from the message boxes, the panels, the fitting state and, where
// an analyzer is attached, its packet log. The choice helpers rebuild their lists, so a test that
// needs an odd list entry or no selection makes that change after the helper and before the click.
// State is fresh for each test but carries over between clicks within one, which is why boxes are
// cleared before a second click.
class MeasurementStartTest : public testing::MeasureFixture {};

// What every road that needs an analyzer says of the AU47 these tests put
// on the analyzer port.
const std::string kAudiometerOnTheAnalyzerPort =
    "The instrument connected to the analyzer port (COM Port 1) is an audiometer, a Yarvix AU47. Please check your "
    "Yarvix Communications Setup. Set your analyzer to a proper serial communication port. ";

// The fields feed dslChoice in the same order. Level 0 picks the "0 (Spectrum)" item; other levels
// must be multiples of 5 from 40 to 100 and types 5 to 8, because select leaves the list index
// alone when nothing matches.
struct DslRefusal {
  const char* name;
  bool realEar, gain;
  int filter, level, type;
  const char* text;  // empty: accepted (the analyzer is asked who it is)
};

TEST_F(MeasurementStartTest, DslStartRefusesWhatCannotBeMeasuredAndSendsNothing) {
  // The level cases sit on both sides of the real-ear limit: 90 dB passes and 95 dB is refused,
  // while the coupler still accepts 100 dB.
  const DslRefusal cases[] = {
      {"DSL filter", true, false, 2, 65, 6,
       "Please change the 'Signal Filter' setting to Yarvix or FLAT to be able to run a measurement from a Yarvix analyzer."},
      {"gain in spectrum mode", true, true, 1, 0, 6,
       "Analyzer spectrum mode is only available for SPL measurements. Please switch to SPL mode to make a spectrum "
       "measurement."},
      {"pure tone in spectrum mode", true, false, 0, 0, 5,
       "You cannot run a pure tone measurement in spectrum mode. Please change the source type to run a spectrum "
       "measurement."},
      {"95 dB real ear", true, false, 1, 95, 6,
       "Source is too high to run this test. Please change the  source amplitude level for the current selected "
       "measurement. "},
      {"100 dB coupler", false, false, 1, 100, 6, ""},
      {"90 dB real ear", true, true, 1, 90, 6, ""},
  };
  // An audiometer lets an accepted start prove itself by its own box, without a measurement having
  // to run.
  auto& sim = analyzer("AU47");
  for (const DslRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes and packets accumulate, so both are emptied per case; otherwise the count of exactly
    // one box would fail from the second case on.
    sim.clearLog();
    boxes.clear();
    dslChoice(c.realEar, c.gain, c.filter, c.level, c.type);
    measure::measDSLButton_Click();
    if (*c.text) {
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.last().text, c.text);
      EXPECT_TRUE(packets(sim).empty());
    } else {
      // Accepted: identified, then refused only as an audiometer.
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.last().text, kAudiometerOnTheAnalyzerPort);
    }
    EXPECT_EQ(fittingWindowModel().measDSLButton, "START");
    EXPECT_EQ(fittingMeasurement().panels.measDSLButtonColour, measure::rgb(40, 84, 166));
    EXPECT_FALSE(fittingMeasurement().panels.pnlMsg.Visible);
  }
  // This reads what the last case left behind: the panel is hidden but keeps its caption. The
  // table must therefore end with an accepted case, since a level refusal leaves a different
  // caption.
  EXPECT_EQ(fittingMeasurement().panels.pnlMsg.Caption, "Resetting the analyzer...");
}

TEST_F(MeasurementStartTest, ASourceAboveTheMaximumIsRefusedWithItsStatusText) {
  dslChoice(false, false, 1, 100, 6);
  // The helper's list stops at 100, which the coupler accepts, so 105 is appended and selected by
  // its position as the last item.
  fittingWindowModel().DSLSrcVal[1].addItem("105", 105);
  fittingWindowModel().DSLSrcVal[1].ListIndex = fittingWindowModel().DSLSrcVal[1].ListCount() - 1;
  measure::measDSLButton_Click();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(fittingMeasurement().panels.pnlMsg.Caption, " Source level is too High...");

  boxes.clear();
  // Here 95 is already in the list, and real ear refuses it. The NAL side shows its status in
  // pnlMsg2 of the window model, not in the panel the DSL side uses.
  nalChoice(1, true, 0, 95, 6);
  measure::measNALButton_Click();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.last().text, "Source is too high to run this test. Please change the  source amplitude level. ");
  EXPECT_EQ(fittingWindowModel().pnlMsg2.Caption, " Source level is too High...");
  EXPECT_EQ(fittingWindowModel().measNALButton, "START");
}

TEST_F(MeasurementStartTest, AnAudiometerOrNoAnalyzerGetsItsBoxAfterTheIdentificationAndNothingMore) {
  auto& au49 = analyzer("AU49");
  nalChoice(1, true, 3, 65, 6);
  measure::measNALButton_Click();
  ASSERT_EQ(boxes.count(), 1u);
  // The audiometer is named as it is, an AU49.
  EXPECT_EQ(boxes.last().text,
            "The instrument connected to the analyzer port (COM Port 1) is an audiometer, a Yarvix AU49. Please check "
            "your Yarvix Communications Setup. Set your analyzer to a proper serial communication port. ");
  // sequenceLog drops everything up to the identification and capability read, so empty means no
  // command followed them.
  EXPECT_TRUE(sequenceLog(au49).empty());
  // The fourth real-ear row is the unaided curve.
  EXPECT_EQ(fittingMeasurement().nal.curveGroup, 5);
  // The row's curve is ticked even though the run ended at the box.
  EXPECT_TRUE(fittingWindowModel().NALCrvRA[6].Value);

  simulators.clear();
  pointComAt(1, (home / "missing/ttyCOM1").string());
  boxes.clear();
  dslChoice(true, false, 1, 65, 6);
  measure::measDSLButton_Click();
  ASSERT_EQ(boxes.count(), 1u);
  // Nothing on the port: said as such, not as a wrong analyzer.
  EXPECT_EQ(boxes.last().text,
            "The analyzer does not answer on COM Port 1. Please make sure it is switched on and connected.");
  EXPECT_EQ(boxes.last().title, "Orvalis-DSL:   Error");
  EXPECT_EQ(boxes.last().style.icon, BoxIcon::Critical);
  EXPECT_EQ(fittingWindowModel().measDSLButton, "START");
}

TEST_F(MeasurementStartTest, NothingSelectedTakesTheFilterDefaultsAndTicksTheRowsMeasuredCurve) {
  analyzer("AU47");
  dslChoice(true, false, 1, 65, 6, 2);
  // Index -1 removes the selection but keeps the items, so the defaults still have entries to land
  // on.
  fittingWindowModel().DSLSrcVal[2].ListIndex = -1;
  fittingWindowModel().DSLSrcType[2].ListIndex = -1;
  // dslChoice set this to 4 (2 * row); 5 replaces it, and the expectations below still look at row
  // 2.
  fittingWindowModel().selectedDSLCurve.verification = 5;
  measure::measDSLButton_Click();
  const auto& m = fittingMeasurement().dsl;
  EXPECT_EQ(m.sourceLevel, 65);
  EXPECT_EQ(m.sourceType, 6);
  // The defaults must also show in the row's lists, not just in the measurement's own fields.
  EXPECT_EQ(fittingWindowModel().DSLSrcVal[2].selectedData(), 65);
  EXPECT_EQ(fittingWindowModel().DSLSrcType[2].selectedData(), 6);
  EXPECT_TRUE(fittingWindowModel().CrvLbl4[5].Value);
  EXPECT_EQ(m.kind, 0);
  EXPECT_EQ(m.curveGroup, 3);
  EXPECT_FALSE(screenLoading());
}

}  // namespace
}  // namespace orvalis

// Laying a directional session into the window's controls: grids without
// gaps, the difference rows, the boxes of an empty session, and the questions
// of New and close as the window model asks them.
#include <gtest/gtest.h>

#include "coupler/directional/PolarWindowModel.h"
#include "shell/ScriptedMessageBoxes.h"

namespace orvalis::directional {
namespace {

TEST(PolarDisplay, PresentPointsFillTheGridWithoutGaps) {
  PolarTestSession s;
  InitializePolarTestSession(s);
  s.isEmpty = false;
  PolarCurve& c = s.polarCurves[2];
  c.isEmpty = false;
  for (int i = 0; i <= 8; ++i) c.anglePoints[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(10 * i), 90.5f};
  c.anglePoints[4].output = kNoValueSingle;
  c.anglePoints[6].output = -3.5f;
  PolarDifference& d = s.polarDifferences[1];
  d.isEmptyDifference = false;
  d.frequencyPoints[0] = {200, 1.25f};
  d.frequencyPoints[1] = {300, kNoValueSingle};  // its frequency is overwritten by the next point
  d.frequencyPoints[2] = {400, 2.0f};
  PolarWindowModel w;
  DisplayPolarTestSession(w, s);
  const GridModel& g = w.polarCurveGrid[2];
  EXPECT_EQ(g.textMatrix(0, 0), "0\xC2\xB0");
  EXPECT_EQ(g.textMatrix(4, 0), "50\xC2\xB0");
  EXPECT_EQ(g.textMatrix(5, 1), "-3.5");
  EXPECT_EQ(g.textMatrix(7, 0), "80\xC2\xB0");
  EXPECT_EQ(g.textMatrix(8, 0), "");
  EXPECT_EQ(w.polarDifferenceGrid.textMatrix(2, 0), "200");
  EXPECT_EQ(w.polarDifferenceGrid.textMatrix(3, 0), "1.25");
  EXPECT_EQ(w.polarDifferenceGrid.textMatrix(2, 1), "400");
  EXPECT_EQ(w.polarDifferenceGrid.textMatrix(3, 1), "2");
  EXPECT_EQ(w.PolarTestLabel, "Coupler Directional Test: Left Ear");
  EXPECT_EQ(w.crvFrequency[2], "1000");
  EXPECT_EQ(w.crvAmplitude[0], "");

  // A reset session shows nothing, whatever stale data its curves hold.
  s.isEmpty = true;
  DisplayPolarTestSession(w, s);
  EXPECT_EQ(w.polarCurveGrid[2].textMatrix(0, 0), "");
  EXPECT_EQ(w.polarDifferenceGrid.textMatrix(2, 0), "");
  EXPECT_EQ(w.crvFrequency[2], "");
  EXPECT_EQ(w.fwdAngle[1], "");
  EXPECT_EQ(w.PolarTestLabel, "Coupler Directional Test: Left Ear");  // the title keeps its text
}

TEST(PolarDisplay, NewAsksOnlyAfterAChangeAndCancelKeepsTheTest) {
  DirectionalWindowState state;
  InitializePolarTestSession(state.session);
  state.session.Comments = "kept";
  ScriptedMessageBoxes boxes;
  createNEWPolarTest(state);
  EXPECT_EQ(boxes.count(), 0u);
  state.session.Comments = "kept";
  state.window.sessionChanged = true;
  boxes.thenAnswer(BoxAnswer::Cancel);
  createNEWPolarTest(state);
  EXPECT_EQ(state.session.Comments, "kept");
  EXPECT_EQ(boxes.last().text, "Do you want to save the changes to the current session? ");
  boxes.thenAnswer(BoxAnswer::No);
  createNEWPolarTest(state);
  EXPECT_EQ(state.session.Comments, "");
  EXPECT_TRUE(state.window.sessionChanged);
  // Closing a changed new test asks; a stored one does not.
  boxes.thenAnswer(BoxAnswer::Cancel);
  EXPECT_FALSE(queryClosePolarWindow(state));
  EXPECT_EQ(boxes.last().title, "Save Session");
  state.session.STATE = kStateStored;
  const std::size_t asked = boxes.count();
  EXPECT_TRUE(queryClosePolarWindow(state));
  EXPECT_EQ(boxes.count(), asked);
}

}  // namespace
}  // namespace orvalis::directional

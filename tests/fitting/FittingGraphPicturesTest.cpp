// Both fitting graphs drawn into the painted graph widget after a calculation
// through the stand-in library; pictures are left in the build tree for a
// person to look at.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

#include "FittingFixture.h"
#include "fitting/CalculationChain.h"
#include "fitting/FittingGraphs.h"
#include "fitting/MeasuredCurves.h"
#include "fitting/SessionReset.h"
#include "shell/graph/CurveGraphWidget.h"
#include "support/QtTestApp.h"

namespace orvalis::testing {
namespace {

// Draws both fitting graphs off screen and finds their curves again by colour in the pixels. The
// test fills in the right ear's thresholds, the levels and one measured curve, has the library
// calculate, and draws into canvases lent to the shared window model. The calculation has to come
// before the drawing, and the canvases have to be taken back before the widgets go.
bool hasColour(const QImage& image, int r, int g, int b) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Each channel may be off by up to 39, so slightly blended pixels count; a grey of 224 still
      // fails as red, its green being 224 away from 0.
      if (std::abs(c.red() - r) < 40 && std::abs(c.green() - g) < 40 && std::abs(c.blue() - b) < 40) return true;
    }
  return false;
}

class FittingGraphPicturesTest : public FittingFixture {};

TEST_F(FittingGraphPicturesTest, BothGraphsWithCurves) {
  qtApp();
  setenv(kDslLibraryVariable, DSL_STANDIN_LIBRARY, 1);
  unloadDslLibrary();
  initializeCurrentDSLData();
  dslEnvironment().GraphLines = true;
  dslEnvironment().GraphSymbols = true;
  FittingState& state = fittingState();
  FittingWindowModel& window = fittingWindowModel();
  state.session.DSLCurrentEar = 1;
  state.session.DSLClientAgeMonths = 100;
  DSLEarData& ear = state.DSLEarRight;
  ear.DSLCircuitType = 1;
  ear.DSLMidLInput = 1;
  ear.DSLMidLData = 1;
  ear.DSLCompTh = 50;
  const float hl[10] = {20, 25, 30, 40, 50, 55, 60, 70, 75, 80};
  for (std::size_t i = 0; i < 10; ++i) ear.curve(DSLAudThHL).DSLYDataVal[i] = hl[i];
  const std::int32_t levels[4] = {50, 65, 80, 90};
  for (std::size_t row = 0; row < 4; ++row) {
    window.DSLSrcVal[row].addItem(std::to_string(levels[row]), levels[row]);
    window.DSLSrcVal[row].ListIndex = 0;
  }
  // A measured medium curve a little under its target.
  DSLMeasuredCurve& measured = state.DSLMeasuredCurves[1][0][5][5];
  // Rises from 78 at the first point to 87.875 at the last (79 / 8 = 9.875).
  for (std::size_t s = 0; s < 80; ++s) measured.crvValue[s] = 78.0f + static_cast<float>(s) / 8.0f;
  const GraphColour red = graphRgb(220, 0, 0), blue = graphRgb(0, 0, 220), green = graphRgb(0, 160, 0);
  window.CrvLbl3[0] = {"AC Threshold", true, true, true, red};
  // The targets share blue, so finding blue proves only that at least one was drawn; green belongs
  // to the measured curve alone.
  for (int i : {0, 2, 4, 6}) window.CrvLbl4[static_cast<std::size_t>(i)] = {"Target", true, true, true, blue};
  window.CrvLbl4[3] = {"CRV 2", true, true, true, green};
  window.vsbGraph2.Value = 60;

  ui::CurveGraphWidget assessment, verification;
  assessment.resize(700, 330);
  verification.resize(800, 300);
  // The empty deleter keeps the shared pointer from freeing a canvas it does not own.
  auto borrow = [](GraphCanvas& canvas) { return std::shared_ptr<GraphCanvas>(&canvas, [](GraphCanvas*) {}); };
  window.Grp_Assess.canvas = borrow(assessment.canvas());
  window.Grp_MLevel.canvas = borrow(verification.canvas());

  MakeDSLDLLCalls32();
  DSL_DrawCurves();
  EXPECT_TRUE(boxes.asked().empty());
  unsetenv(kDslLibraryVariable);

  const QImage a = assessment.grab().toImage();
  const QImage v = verification.grab().toImage();
  EXPECT_TRUE(hasColour(a, 220, 0, 0));
  EXPECT_TRUE(hasColour(v, 0, 0, 220));
  EXPECT_TRUE(hasColour(v, 0, 160, 0));
  EXPECT_TRUE(a.save(QString::fromStdString((artefactFolder("fitting") / "assessment_graph.png").string())));
  EXPECT_TRUE(v.save(QString::fromStdString((artefactFolder("fitting") / "verification_graph.png").string())));
  // The window model outlives this function, so a pointer left in it would dangle once the widgets
  // are destroyed.
  window.Grp_Assess.canvas.reset();
  window.Grp_MLevel.canvas.reset();
}

}  // namespace
}  // namespace orvalis::testing

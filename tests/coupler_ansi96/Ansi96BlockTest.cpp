// An ANSI S3.22-1996 block worked into the three windows without a link: the
// parameter texts and slots, the curves and their maximum, the input/output
// grid, window II's times, and the axes and data sets of its two graphs.
#include <gtest/gtest.h>

#include "Ansi96Fixture.h"
#include "coupler/ansi96/Ansi96Capture.h"
#include "coupler/ansi96/Ansi96IOCurves.h"
#include "coupler/TestGrids.h"
#include "shell/ScriptedMessageBoxes.h"

namespace orvalis {
namespace {

using ansi96::Ansi96Capture;

Ansi96Capture freshCapture() {
  Ansi96Capture c;
  FLoad1ujoremhit(c.dataWindow, c.tables, testStateAnsi96);
  return c;
}

TEST(Ansi96Block, FillsWindowsAndSlotsFromTheBlock) {
  Ansi96Capture c = freshCapture();
  ASSERT_EQ(ansi96::decodeAnsi96Block(testing::ansi96FixtureBlock(), -1, c), CaptureVerdict::Accepted);
  auto& w = c.window1;
  EXPECT_EQ(w.caption, "Orvalis - ANSI S3.22 - 96 Test: Window I");
  EXPECT_EQ(c.dataWindow.caption, "Orvalis - ANSI S3.22 - 96 Test");
  EXPECT_EQ(w.boxes["HHfa"], "115.5 dBSPL.");
  EXPECT_EQ(w.boxes["HHfa77"], "38.5 dB.");
  EXPECT_EQ(w.boxes["hRelease"], "90 dB");
  EXPECT_EQ(w.boxes["hAttack"], "5 dB");
  EXPECT_EQ(w.boxes["HCoil"], "12.3 dB");
  EXPECT_EQ(w.boxes["HBType"], "312 Silver");
  EXPECT_EQ(w.boxes["HMSspl"], "Max: 112.5 dB. at 1600 Hz.");
  EXPECT_EQ(w.label2[40], "HFA Freq.");
  EXPECT_EQ(w.label2[41], "HFA-SPLITS");
  EXPECT_EQ(w.grid2.textMatrix(1, 0), "0.0");
  EXPECT_EQ(w.grid2.textMatrix(2, 0), "1.2");
  EXPECT_EQ(w.grid2.textMatrix(3, 0), "");
  EXPECT_EQ(w.grid1.textMatrix(1, 0), " < 200");
  EXPECT_EQ(w.grid1.textMatrix(1, 1), " > 5000");
  // Window II: 250 Hz attack 0, 1000 Hz attack not measured.
  EXPECT_EQ(c.window2.grid1.textMatrix(2, 1), "0");
  EXPECT_EQ(c.window2.grid1.textMatrix(4, 1), "");
  EXPECT_EQ(c.window2.grid1.textMatrix(6, 2), "90");
  // Slots the save reads.
  EXPECT_EQ(c.params.entry(1).asInteger(), 199);
  EXPECT_EQ(c.params.entry(22).asInteger(), -32768);
  EXPECT_EQ(c.params.entry(25).asReal(), 1600);
  EXPECT_EQ(c.params.entry(26).asReal(), 112.5);
  EXPECT_EQ(c.params.entry(38).asReal(), 90);
  EXPECT_TRUE(c.params.entry(30).isNull());
  EXPECT_TRUE(c.params.entry(18).isNull());
  // Three curves listed and ticked.
  ASSERT_EQ(c.dataWindow.list2.size(), 3u);
  EXPECT_TRUE(c.window1.chkCurve[2].visible);
  // The input/output grid: the general pair and the five curves.
  const GridModel& g = c.dataWindow.grid3;
  EXPECT_EQ(g.textMatrix(2, 0), "50");
  EXPECT_EQ(g.textMatrix(2, 1), "55.");
  EXPECT_EQ(g.textMatrix(2, 2), "50");
  EXPECT_EQ(g.textMatrix(2, 3), "50.5");
  EXPECT_EQ(g.textMatrix(10, 11), "95.");
}

TEST(Ansi96Block, OtherIdsAreRefusedAndSilentSplitsHideItsBox) {
  Ansi96Capture c = freshCapture();
  EXPECT_EQ(ansi96::decodeAnsi96Block(testing::ansi96FixtureBlock(277), -1, c), CaptureVerdict::WrongFormat);
  for (std::int16_t id : {std::int16_t{213}, std::int16_t{362}}) {
    AnalyzerTestData b = testing::ansi96FixtureBlock(id);
    for (int j = 0; j < 64; ++j) b[static_cast<std::size_t>(281 + j)] = 0;
    Ansi96Capture d = freshCapture();
    ASSERT_EQ(ansi96::decodeAnsi96Block(b, -1, d), CaptureVerdict::Accepted) << id;
    EXPECT_FALSE(d.window1.chkCurve[2].visible);
    EXPECT_EQ(d.dataWindow.list2.size(), 2u);
  }
}

TEST(Ansi96Block, ExtremeWordsDoNotOverflow) {
  AnalyzerTestData b = testing::ansi96FixtureBlock();
  b[193] = 32767;
  b[102] = -30000;
  Ansi96Capture c = freshCapture();
  ScriptedMessageBoxes boxes;
  ASSERT_EQ(ansi96::decodeAnsi96Block(b, -1, c), CaptureVerdict::Accepted);
  EXPECT_EQ(c.window1.grid1.textMatrix(1, 0), " < 32768");
  EXPECT_EQ(c.window1.boxes["HHfa77"], "-377 dB.");
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(Ansi96IOGraphs, AxisFollowsTheHighestTickedOutput) {
  struct Case {
    double highest, bottom, top;
  };
  for (const Case& k : {Case{87.3, 40, 90}, Case{90.0, 40, 90}, Case{90.1, 50, 100}, Case{43, 0, 50}, Case{0, 0, 50}}) {
    const ansi96::IOAxis axis = ansi96::ioAxisFor(k.highest);
    EXPECT_EQ(axis.bottom, k.bottom) << k.highest;
    EXPECT_EQ(axis.top, k.top) << k.highest;
  }
}

TEST(Ansi96IOGraphs, UntickingCurveFiveChangesOnlyTheSecondGraph) {
  Ansi96Capture c = freshCapture();
  ASSERT_EQ(ansi96::decodeAnsi96Block(testing::ansi96FixtureBlock(), -1, c), CaptureVerdict::Accepted);
  const IOGraphModel before1 = c.window2.ioGraph1;
  EXPECT_EQ(c.window2.ioGraph2.yAxisMax, 100);
  EXPECT_EQ(c.window2.ioGraph2.set(2).size(), 9u);
  EXPECT_EQ(c.window2.ioGraph1.set(3).at(9), 83.5);
  c.window2.chkCurve[4] = false;
  ansi96::findIOCurveMax(c.dataWindow.grid3, c.window2);
  EXPECT_EQ(c.window2.ioGraph1.graphData, before1.graphData);
  EXPECT_EQ(c.window2.ioGraph1.moreSets, before1.moreSets);
  EXPECT_EQ(c.window2.ioGraph1.yAxisMax, before1.yAxisMax);
  EXPECT_EQ(c.window2.ioGraph2.yAxisMax, 90);
  EXPECT_TRUE(c.window2.ioGraph2.set(2).empty());
  EXPECT_EQ(c.window2.ioGraph2.set(1).size(), 9u);

  // An output below the axis keeps its level, never held at the axis'
  // bottom (the graph marks it as lying below); an empty one is no point at
  // all (it is no level), so the curve leaves a gap there.
  c.dataWindow.grid3.setTextMatrix(2, 3, "30");
  c.dataWindow.grid3.setTextMatrix(3, 3, "");
  ansi96::findIOCurveMax(c.dataWindow.grid3, c.window2);
  EXPECT_EQ(c.window2.ioGraph1.yAxisMin, 40);
  EXPECT_EQ(c.window2.ioGraph1.set(1).at(1), 30);
  EXPECT_EQ(c.window2.ioGraph1.set(1).count(2), 0u);
}

}  // namespace
}  // namespace orvalis

// The crosshair that follows the pointer over an audiogram and the burst of
// circles of a press, drawn on a recording canvas.
#include <gtest/gtest.h>

#include <cmath>

#include "audiometry/AudiogramDrawing.h"
#include "audiometry/AudiogramPointer.h"
#include "shell/FrequencyAxis.h"

namespace orvalis::audiometry {
namespace {

// Draws crosshairs and press circles on a RecordingCanvas, then checks the recorded operations for
// position, colour, dotting and order. A Crosshair passed from one call to the next carries the
// last position, which the next call paints over before it draws the new lines. The burst test
// supplies its own random numbers and pause, so it does not wait and gives the same colours on
// each run.
constexpr GraphColour kRed = graphRgb(255, 0, 0);

double xOf(int frequency) {
  // The result is dereferenced directly, so the frequency must be one that has a position on the
  // axis.
  return *xFromFreqLog125_16000(static_cast<std::int16_t>(kAudiogramScaleWidth), static_cast<std::int16_t>(frequency));
}

// Both ends are compared exactly, so a line that stops short of the frame does not count.
bool isVertical(const GraphOp& op, double x) { return op.x1 == x && op.x2 == x && op.y1 == -20 && op.y2 == 120; }
bool isHorizontal(const GraphOp& op, double level) {
  return op.y1 == level && op.y2 == level && op.x1 == 0 && op.x2 == kAudiogramScaleWidth;
}

TEST(AudiogramCrosshair, DrawsDottedRedLinesExceptOnTheFrameAndTheZeroLine) {
  struct Case {
    int ear;
    int frequency;
    int level;
    bool vertical;
    bool horizontal;
  };
  // The vertical is left out at 125 Hz for both ears, but at 16000 Hz for ear 1 only. The
  // horizontal is left out at 0, -20 and 120 dB; -5 dB lies on none of these and is drawn.
  const Case cases[] = {{1, 1000, 40, true, true},   {2, 1000, 40, true, true},  {1, 125, 40, false, true},
                        {2, 125, 40, false, true},   {1, 16000, 40, false, true}, {2, 16000, 40, true, true},
                        {1, 1000, 0, true, false},   {2, 1000, -20, true, false}, {1, 1000, 120, true, false},
                        {2, 8000, -5, true, true}};
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    Crosshair cross;
    drawPointerCrosshair(canvas, c.ear, cross, c.frequency, c.level, true);
    const auto red = canvas.lines(kRed);
    int vertical = 0, horizontal = 0;
    for (const GraphOp& op : red) {
      EXPECT_TRUE(op.dotted);
      EXPECT_EQ(op.penWidth, 1);
      vertical += isVertical(op, xOf(c.frequency));
      horizontal += isHorizontal(op, c.level);
    }
    EXPECT_EQ(vertical, c.vertical ? 1 : 0) << c.ear << " " << c.frequency << " " << c.level;
    EXPECT_EQ(horizontal, c.horizontal ? 1 : 0) << c.ear << " " << c.frequency << " " << c.level;
    // The total rules out red lines at other places, which the two counts above would miss.
    EXPECT_EQ(red.size(), static_cast<std::size_t>(c.vertical + c.horizontal));
    // Kept also where a line was left out, so the next move overdraws it.
    EXPECT_EQ(cross.x, static_cast<std::int32_t>(xOf(c.frequency)));
    EXPECT_EQ(cross.level, c.level);
    // The frame's left edge and the 0 dB line come back solid black, last.
    const auto& ops = canvas.ops();
    // The checks below index the last two operations, so the test has to stop here if there are
    // fewer.
    ASSERT_GE(ops.size(), 2u);
    EXPECT_TRUE(isVertical(ops[ops.size() - 2], 0));
    EXPECT_TRUE(isHorizontal(ops.back(), 0));
    EXPECT_EQ(ops.back().colour, frameBlack);
    EXPECT_FALSE(ops.back().dotted);
  }
}

TEST(AudiogramCrosshair, ThePreviousCrosshairIsOverdrawnInTheGridsGreyOrWhite) {
  for (const bool gridOn : {true, false}) {
    RecordingCanvas canvas;
    Crosshair cross;
    drawPointerCrosshair(canvas, 1, cross, 1000, 40, gridOn);
    // Marks where the second call's operations begin; its first two must be the old vertical and
    // the old horizontal.
    const std::size_t first = canvas.ops().size();
    drawPointerCrosshair(canvas, 1, cross, 2000, 55, gridOn);
    const GraphOp& vertical = canvas.ops()[first];
    const GraphOp& horizontal = canvas.ops()[first + 1];
    // The old lines take the colour of what lay beneath them: grid grey, or white with the grid
    // off. They are solid, so that they cover the dots whatever their phase.
    const GraphColour under = gridOn ? graphRgb(224, 224, 224) : graphRgb(255, 255, 255);
    EXPECT_TRUE(isVertical(vertical, xOf(1000)));
    EXPECT_TRUE(isHorizontal(horizontal, 40));
    EXPECT_EQ(vertical.colour, under);
    EXPECT_EQ(horizontal.colour, under);
    EXPECT_FALSE(vertical.dotted);
  }
  // Nothing to overdraw before the first crosshair, nor off the 5 dB steps.
  RecordingCanvas canvas;
  Crosshair none;
  drawPointerCrosshair(canvas, 2, none, 1000, 40, true);
  EXPECT_TRUE(canvas.lines(graphRgb(224, 224, 224)).empty());
  RecordingCanvas offStep;
  // 42 is no multiple of 5, so neither old line is painted over, although the x position is that
  // of 500 Hz.
  Crosshair odd{static_cast<std::int32_t>(xOf(500)), 42};
  drawPointerCrosshair(offStep, 2, odd, 1000, 40, true);
  EXPECT_TRUE(offStep.lines(graphRgb(224, 224, 224)).empty());
}

TEST(AudiogramPressBurst, NineCirclesAroundTheStimulusInTheEarsColours) {
  // Ear 1 keeps red at 255 and scales both fractions to 255. Ear 2 keeps blue at 255 and scales
  // the first fraction to 100 for red, so 0.5 gives 50 and 0.999 gives 100.
  EXPECT_EQ(pressCircleColour(1, 0.0, 0.0), graphRgb(255, 0, 0));
  EXPECT_EQ(pressCircleColour(1, 0.5, 0.999), graphRgb(255, 128, 255));  // 127.5 rounds to even
  EXPECT_EQ(pressCircleColour(2, 0.5, 0.5), graphRgb(50, 128, 255));
  EXPECT_EQ(pressCircleColour(2, 0.999, 0.0), graphRgb(100, 0, 255));

  for (int ear : {1, 2}) {
    RecordingCanvas canvas;
    // Steps of 0.37 modulo 1 give 0.37, 0.74, 0.11, 0.48 and so on. Neighbouring circles thus
    // differ in colour, which the grouping below relies on.
    double next = 0.0;
    int pauses = 0;
    const double x = xOf(1000);
    drawPressBurst(
        canvas, ear, x, 40, [&] { return next = std::fmod(next + 0.37, 1.0); }, [&] { ++pauses; });
    EXPECT_EQ(pauses, 9);
    // Each circle's radius in x units, grouped by the colour it was drawn in.
    std::vector<double> radii;
    // No packed colour is -1, so the first line opens a group and radii.back() has a value to
    // return.
    GraphColour last = -1;
    for (const GraphOp& op : canvas.ops()) {
      ASSERT_EQ(op.kind, GraphOp::Kind::Line);
      const int red = op.colour & 0xFF, blue = (op.colour >> 16) & 0xFF;
      EXPECT_EQ(ear == 1 ? red : blue, 255);
      if (ear == 2) { EXPECT_LE(red, 100); }
      // A level difference is stretched to x units by the ratio of the two scales; without it,
      // circles would measure as ellipses.
      const double dx = op.x1 - x, dy = (op.y1 - 40) * kAudiogramScaleWidth / (kAudiogramBottom - kAudiogramTop);
      const double radius = std::hypot(dx, dy);
      if (op.colour != last) radii.push_back(radius);
      EXPECT_NEAR(radius, radii.back(), 1e-6);
      last = op.colour;
    }
    ASSERT_EQ(radii.size(), 9u);
    // The radii grow in steps of 10 from 0 to 80, so the first circle is a single point on the
    // stimulus.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(radii[static_cast<std::size_t>(i)], 10.0 * i, 1e-6);
  }
}

}  // namespace
}  // namespace orvalis::audiometry

/*
 * Draws the pointer's marks in the picture's own units, x along the logarithmic frequency scale
 * and dB HL vertically. Nothing under the crosshair is saved: it is erased by painting
 * grid-coloured lines at the position held in the caller's Crosshair, so each ear needs its own
 * Crosshair, passed back on the next call. The burst keeps no state and takes its random numbers
 * and its pause from the caller.
 */
#include "audiometry/AudiogramPointer.h"

#include <cmath>
#include <numbers>

#include "audiometry/AudiogramDrawing.h"
#include "shell/FrequencyAxis.h"
#include "shell/TextConversion.h"

namespace orvalis::audiometry {
namespace {

constexpr GraphColour kCrosshairRed = graphRgb(255, 0, 0);
constexpr GraphColour kGridGrey = graphRgb(224, 224, 224);
constexpr GraphColour kWhite = graphRgb(255, 255, 255);
// Enough sides that a circle of radius 80 looks round on the picture.
constexpr int kCircleSides = 24;

// Halves go to the even neighbour: 0.5 * 255 = 127.5 becomes 128.
int channel(double product) { return static_cast<int>(roundToEvenWhole(product)); }

}  // namespace

void drawPointerCrosshair(GraphCanvas& canvas, int ear, Crosshair& cross, std::int32_t frequency,
                          std::int32_t level, bool gridOn) {
  const auto width = static_cast<std::int16_t>(kAudiogramScaleWidth);
  const auto x0 = static_cast<std::int32_t>(
      xFromFreqLog125_16000(width, static_cast<std::int16_t>(frequency)).value_or(0));
  canvas.setPenWidth(1);
  canvas.setDotted(false);
  // A Crosshair still at 0 and 0 has nothing to erase, and a level off the 5 dB steps is not
  // overdrawn.
  if ((cross.level != 0 || cross.x != 0) && cross.level % 5 == 0) {
    const GraphColour under = gridOn ? kGridGrey : kWhite;
    canvas.line(cross.x, kAudiogramTop, cross.x, kAudiogramBottom, under);
    canvas.line(0, cross.level, kAudiogramScaleWidth, cross.level, under);
  }
  canvas.setDotted(true);
  const bool frameColumn = frequency == 125 || (ear == 1 && frequency == 16000);
  if (!frameColumn) canvas.line(x0, kAudiogramTop, x0, kAudiogramBottom, kCrosshairRed);
  if (level != -20 && level != 0 && level != 120) canvas.line(0, level, kAudiogramScaleWidth, level, kCrosshairRed);
  cross.x = x0;
  cross.level = level;
  canvas.setDotted(false);
  // Erasing can paint over the frame's edge or the 0 dB line, so both are restored last.
  canvas.line(0, kAudiogramTop, 0, kAudiogramBottom, frameBlack);
  canvas.line(0, 0, kAudiogramScaleWidth, 0, frameBlack);
}

GraphColour pressCircleColour(int ear, double r1, double r2) {
  if (ear == 1) return graphRgb(255, channel(r1 * 255), channel(r2 * 255));
  return graphRgb(channel(r1 * 100), channel(r2 * 255), 255);
}

void drawPressBurst(GraphCanvas& canvas, int ear, double x, double level, const std::function<double()>& random,
                    const std::function<void()>& afterCircle) {
  constexpr double levelPerX = (kAudiogramBottom - kAudiogramTop) / kAudiogramScaleWidth;
  canvas.setPenWidth(1);
  canvas.setDotted(false);
  for (int radius = 0; radius <= 80; radius += 10) {
    // Separate statements fix which draw comes first; as call arguments their order would be
    // unspecified.
    const double r1 = random();
    const double r2 = random();
    const GraphColour colour = pressCircleColour(ear, r1, r2);
    if (radius == 0) {
      canvas.line(x, level, x, level, colour);
    } else {
      for (int side = 0; side < kCircleSides; ++side) {
        const double a1 = 2 * std::numbers::pi * side / kCircleSides;
        const double a2 = 2 * std::numbers::pi * (side + 1) / kCircleSides;
        // The sine is scaled from x units to dB: radius 80 reaches 80 * 140 / 3175, about 3.5 dB,
        // above and below the point.
        canvas.line(x + radius * std::cos(a1), level + radius * levelPerX * std::sin(a1), x + radius * std::cos(a2),
                    level + radius * levelPerX * std::sin(a2), colour);
      }
    }
    afterCircle();
  }
}

}  // namespace orvalis::audiometry

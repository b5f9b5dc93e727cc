/*
 * Fills the header's layout record for three kinds of page, in the page's own units. The standard
 * and curve-data pages share one builder and differ only in the edges they pass to it, while the
 * audiogram page sets its own numbers. Boxes on the left are offsets from the left edge and move
 * with it; the title's right edge and the client box's left edge are fixed.
 */
#include "shell/report/ReportHeaderGeometry.h"

#include "shell/report/ReportRounding.h"

namespace orvalis {

namespace {

// The two 1000-unit sets differ only in their left and right edges.
ReportHeaderGeometry thousandUnitGeometry(float left, float right) {
  ReportHeaderGeometry g;
  g.left = left;
  g.right = right;
  g.top = 5;
  g.bottom = 75;
  g.textInsetX = 5;
  g.headerLinesInsetY = 10;
  g.smallLogo = {left, left + 150};
  g.linesBesideSmallLogo = {left + 160, left + 310};
  g.linesWithoutLogo = {left, left + 300};
  g.linesWithMediumLogo = {left, left + 150};
  g.mediumLogo = {left + 160, 800};
  g.longLogo = {left, 800};
  // Level with the right end of the lines beside a small logo, so the two boxes meet without
  // overlapping.
  g.titleLeftWithLines = left + 310;
  g.titleLeftLogoOnly = left + 160;
  g.titleLeftPlain = left;
  g.titleRight = 800;
  g.titleInsetX = 5;
  g.titleLine1Y = g.top + 15;
  g.titleLine2Y = g.top + 40;
  g.clientLeft = 810;
  g.clientBandBottom = g.top + 23;
  g.clientCaptionY = g.top + 5;
  g.firstClientLineY = g.top + 27;
  return g;
}

}  // namespace

ReportHeaderGeometry standardHeaderGeometry() { return thousandUnitGeometry(2, 990); }

ReportHeaderGeometry curveDataHeaderGeometry(float scaleWidth) {
  // Worked in single precision, as the page's own numbers are.
  float left = scaleWidth / 25.0f;
  // A scale width of 1000 gives a left edge of 40 and a right edge of 990.
  float right = scaleWidth - scaleWidth / 100.0f;
  return thousandUnitGeometry(left, right);
}

ReportHeaderGeometry audiogramHeaderGeometry(float scaleHeight) {
  ReportHeaderGeometry g;
  float left = scaleHeight / 15.0f;
  g.left = left;
  g.right = 2075;
  g.top = 10;
  // A scale height of 1400 gives 200 - 40 = 160; a taller scale makes the header row shallower.
  g.bottom = float(roundHalfEven(double(200.0f - scaleHeight / 35.0f)));
  g.textInsetX = 8;
  g.headerLinesInsetY = 15;
  g.smallLogo = {left, left + 250};
  g.linesBesideSmallLogo = {left + 260, left + 510};
  g.linesWithoutLogo = {left, left + 500};
  g.linesWithMediumLogo = {left, left + 275};
  g.mediumLogo = {left + 290, 1780};
  g.longLogo = {left, 1780};
  g.titleLeftWithLines = left + 525;
  g.titleLeftLogoOnly = left + 275;
  g.titleLeftPlain = left;
  g.titleRight = 1780;
  g.titleInsetX = 40;
  g.titleLine1Y = g.top + 45;
  // Left empty on purpose: code placing a second title line must test for a value first.
  g.titleLine2Y = std::nullopt;
  g.clientLeft = 1800;
  g.clientBandBottom = g.top + 40;
  g.clientCaptionY = g.top + 5;
  g.firstClientLineY = g.top + 40;
  return g;
}

}  // namespace orvalis

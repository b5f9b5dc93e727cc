// Where the parts of the report page header go: one record of layout numbers
// in the page's own units, in three sets: the 1000 x 1000 page of most reports,
// the curve-data page (measured from the page's scale width) and the
// audiogram page (2100 units across, measured from its scale height).
#pragma once

#include <optional>

namespace orvalis {

struct HeaderSpan {
  float left = 0;
  float right = 0;
};

struct ReportHeaderGeometry {
  float left = 0;    // L
  float right = 0;   // R, the client box's right edge
  float top = 0;     // T
  float bottom = 0;  // B, the bottom of the header row
  float textInsetX = 0;         // header lines and client lines, from their box's left
  float headerLinesInsetY = 0;  // the first header line, from T
  HeaderSpan smallLogo;
  HeaderSpan linesBesideSmallLogo;
  HeaderSpan linesWithoutLogo;
  HeaderSpan linesWithMediumLogo;
  HeaderSpan mediumLogo;
  HeaderSpan longLogo;
  float titleLeftWithLines = 0;
  float titleLeftLogoOnly = 0;
  float titleLeftPlain = 0;
  float titleRight = 0;
  float titleInsetX = 0;
  float titleLine1Y = 0;
  std::optional<float> titleLine2Y;  // none: the page has room for one title line
  float clientLeft = 0;
  float clientBandBottom = 0;
  float clientCaptionY = 0;  // "CLIENT"
  float firstClientLineY = 0;
};

// The 1000 x 1000 page.
ReportHeaderGeometry standardHeaderGeometry();
// The curve-data page, from the page's scale width.
ReportHeaderGeometry curveDataHeaderGeometry(float scaleWidth);
// The audiogram page, from the page's scale height.
ReportHeaderGeometry audiogramHeaderGeometry(float scaleHeight);

}  // namespace orvalis

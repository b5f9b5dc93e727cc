// The curve markers and legend symbols of the printed graphs. A symbol
// picture painted at its own size with its corner on a point comes out the
// size of a few decibels on paper and reads that much below and right of the
// point it marks; at the graph's right edge it runs out of the frame into
// its neighbour. The reports paint their markers through these: small,
// centred on the point, and inside the graph's box.
#pragma once

#include <string>

#include "print/Printer.h"

namespace orvalis {

// A graph's box on the page, in the report's scale units.
struct ReportGraphArea {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// Paints a marker picture `size` units high (its width in proportion, at
// most three times that) centred on (x, y), moved inside `area` where the
// point lies nearer its edge than half the marker. Any failure (a missing
// picture) leaves the marker out; false then.
bool paintReportMarker(print::Printer& printer, const std::string& path, double x, double y, double size,
                       const ReportGraphArea& area);

// Paints a legend line's symbol `size` units high with its top-left corner on
// (x, y) and returns the width it took (0 when there is none to paint), so
// that the line's text starts clear of it.
double paintLegendSymbol(print::Printer& printer, const std::string& path, double x, double y, double size);

}  // namespace orvalis

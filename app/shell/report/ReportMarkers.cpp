#include "shell/report/ReportMarkers.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace orvalis {

namespace {

// The marker's width for a height, kept in the picture's own proportion.
std::optional<double> markerWidth(print::Printer& printer, const std::string& path, double size) {
  if (path.empty()) return std::nullopt;
  const auto extent = printer.pictureExtent(path);
  if (!extent || extent->second <= 0) return std::nullopt;
  return std::min(3 * size, size * extent->first / extent->second);
}

}  // namespace

bool paintReportMarker(print::Printer& printer, const std::string& path, double x, double y, double size,
                       const ReportGraphArea& area) {
  try {
    const auto width = markerWidth(printer, path, size);
    if (!width) return false;
    double left = x - *width / 2, top = y - size / 2;
    left = std::clamp(left, area.left, std::max(area.left, area.right - *width));
    top = std::clamp(top, area.top, std::max(area.top, area.bottom - size));
    return printer.paintPicture(path, left, top, *width, size);
  } catch (const std::exception&) {
    return false;
  }
}

double paintLegendSymbol(print::Printer& printer, const std::string& path, double x, double y, double size) {
  try {
    const auto width = markerWidth(printer, path, size);
    if (!width) return 0;
    return printer.paintPicture(path, x, y, *width, size) ? *width : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace orvalis

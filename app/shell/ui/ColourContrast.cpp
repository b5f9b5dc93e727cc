/*
 * Weighs two colours by relative luminance, and from that keeps a text colour or swaps it for
 * black or white.
 */
#include "shell/ui/ColourContrast.h"

#include <algorithm>
#include <cmath>

namespace orvalis::ui {
namespace {

// Undoes the sRGB curve for one component from 0 to 1.
double channel(double value) {
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
  const QColor rgb = c.toRgb();
  return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  // The lighter goes on top, so argument order does not matter.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextOn(const QColor& background, const QColor& preferred) {
  constexpr double kReadable = 4.5;
  if (contrastRatio(preferred, background) >= kReadable) return preferred;
  const QColor black(Qt::black), white(Qt::white);
  return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

}  // namespace orvalis::ui

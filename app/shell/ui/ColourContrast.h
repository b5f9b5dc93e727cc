// How well one colour stands out from another, as people read it: the
// contrast ratio of their relative luminances (1 for the same colour, 21
// for black on white). Text reads well from 4.5, a mark or an edge from 3.
#pragma once

#include <QColor>

namespace orvalis::ui {

double contrastRatio(const QColor& a, const QColor& b);

// The text colour that reads on `background`: `preferred` (the palette's
// own text colour) where it reads well, else black or white, whichever
// reads better.
QColor readableTextOn(const QColor& background, const QColor& preferred);

}  // namespace orvalis::ui

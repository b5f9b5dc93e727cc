// Colour numbers on Qt widgets: the Qt colour of a colour number (system
// colours through the application palette), a control's foreground colour
// kept exactly as the number it was given, and colour swatches.
#pragma once

#include <QColor>
#include <QWidget>

#include "shell/colours/ColourValue.h"

namespace orvalis::ui {

QColor qColourFor(ColourValue value);
ColourValue colourValueOf(const QColor& colour);

// Sets the text colour of a control (label, check box, option) and keeps the
// number itself, so a system colour reads back unchanged.
void setForeColour(QWidget* control, ColourValue value);
// The number last set, or the control's text colour.
ColourValue foreColour(const QWidget* control);

// Fills a swatch with a colour.
void setSwatchColour(QWidget* swatch, ColourValue value);

}  // namespace orvalis::ui

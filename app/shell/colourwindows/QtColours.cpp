// Colour numbers on Qt widgets.
#include "shell/colourwindows/QtColours.h"

#include <QApplication>
#include <QPalette>
#include <QVariant>

namespace orvalis::ui {

namespace {

// Translates between colour numbers and Qt colours and puts them on widgets. A system colour is
// looked up in the application palette, which loses its number, so setForeColour also stores the
// number as a property under this name and foreColour reads it from there first. Swatches store no
// number.
constexpr const char* kForeColorProperty = "ForeColor";

// The palette role of a system colour index.
QPalette::ColorRole roleOfSystemColour(int index) {
  switch (index) {
    case 5:  // window background
      return QPalette::Base;
    case 13:  // highlight
      return QPalette::Highlight;
    case 14:  // highlighted text
      return QPalette::HighlightedText;
    case 15:  // button face
      return QPalette::Button;
    case 17:  // grey text
      return QPalette::PlaceholderText;
    case 18:  // button text
      return QPalette::ButtonText;
    default:  // window text and anything else
      return QPalette::WindowText;
  }
}

}  // namespace

QColor qColourFor(ColourValue value) {
  // System colours are handled first, as their number holds an index instead of red, green and
  // blue parts.
  if (isSystemColour(value)) return QApplication::palette().color(roleOfSystemColour(systemColourIndex(value)));
  return QColor(redOf(value), greenOf(value), blueOf(value));
}

ColourValue colourValueOf(const QColor& colour) { return rgbColour(colour.red(), colour.green(), colour.blue()); }

void setForeColour(QWidget* control, ColourValue value) {
  if (!control) return;
  QPalette palette = control->palette();
  QColor colour = qColourFor(value);
  // Widgets draw their text with different palette roles, so all three are set.
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::ButtonText, colour);
  palette.setColor(QPalette::Text, colour);
  control->setPalette(palette);
  control->setProperty(kForeColorProperty, QVariant::fromValue<qint32>(value));
}

ColourValue foreColour(const QWidget* control) {
  if (!control) return 0;
  QVariant stored = control->property(kForeColorProperty);
  // The stored number wins over the palette, which knows only the resolved colour.
  if (stored.isValid()) return stored.value<qint32>();
  return colourValueOf(control->palette().color(QPalette::WindowText));
}

void setSwatchColour(QWidget* swatch, ColourValue value) {
  if (!swatch) return;
  // Without this a plain widget may not paint its Window colour.
  swatch->setAutoFillBackground(true);
  QPalette palette = swatch->palette();
  palette.setColor(QPalette::Window, qColourFor(value));
  palette.setColor(QPalette::Button, qColourFor(value));
  swatch->setPalette(palette);
}

}  // namespace orvalis::ui

// The standard colour dialog.
#include "shell/colourwindows/QtColourChooser.h"

#include <QApplication>
#include <QColorDialog>

#include "shell/colourwindows/QtColours.h"

namespace orvalis::ui {

std::optional<ColourValue> QtColourChooser::choose(const ColourChoiceRequest& request) {
  // The dialog always shows its custom colours; it has no help button of its own.
  QColorDialog dialog(qColourFor(request.initial), QApplication::activeWindow());
  dialog.setWindowTitle(QString::fromStdString(request.title));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return colourValueOf(dialog.currentColor());
}

}  // namespace orvalis::ui

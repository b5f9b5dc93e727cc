/*
 * Paints the shown windows into one image in the order shownWindows() lists them, so a later one
 * covers an earlier.
 */
#include "layout/WindowPictures.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "layout/LayoutOffences.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

void saveDesktopPicture(const std::string& name, const QRect& screen) {
  QImage desktop(screen.size(), QImage::Format_RGB32);
  desktop.fill(QColor(58, 110, 165));
  QPainter painter(&desktop);
  for (QWidget* window : shownWindows()) {
    // With the screen's corner at (100, 50), a window at (130, 70) lands at (30, 20).
    const QPoint at = window->pos() - screen.topLeft();
    painter.drawPixmap(at, window->grab());
    // The platform draws no frames here: an edge tells the windows apart.
    painter.setPen(QColor(30, 30, 40));
    painter.setBrush(Qt::NoBrush);
    // The edge runs just outside the grabbed pixels: a window 100 wide at x 30 gets lines at 29
    // and 130.
    painter.drawRect(QRect(at, window->size()).adjusted(-1, -1, 0, 0));
  }
  painter.end();
  desktop.save(QString::fromStdString((artefactFolder("windows") / (name + ".png")).string()));
}

}  // namespace orvalis::testing

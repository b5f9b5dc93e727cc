#include "office/services/ui/ButtonPictures.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <iterator>

#include "shell/ui/ToolBarPictures.h"

namespace orvalis::ui {

// Back and print look as they do on every tool bar of the program.
QIcon backPicture(const QWidget&) { return toolBarPicture("exit"); }

namespace {

// A printer with a sheet in it, for desktops whose theme has no printer.
QIcon drawnPrinter() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 1.5));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(9, 3, 14, 10));  // the sheet going in
  p.setBrush(QColor(150, 150, 160));
  p.drawRoundedRect(QRectF(3, 12, 26, 12), 3, 3);  // the body
  p.setBrush(Qt::white);
  p.drawRect(QRectF(8, 20, 16, 9));  // the printed sheet
  p.setPen(QPen(QColor(40, 84, 166), 1));
  for (double y : {23.0, 26.0}) p.drawLine(QPointF(11, y), QPointF(21, y));
  p.end();
  return QIcon(picture);
}

}  // namespace

QIcon printPicture(const QWidget&) {
  const QIcon picture = toolBarPicture("print");
  return picture.isNull() ? drawnPrinter() : picture;
}

QIcon accountColumnPicture(const QWidget& window, int column) {
  static constexpr QStyle::StandardPixmap kPictures[] = {QStyle::SP_FileIcon, QStyle::SP_FileDialogInfoView,
                                                         QStyle::SP_ArrowDown, QStyle::SP_ArrowUp,
                                                         QStyle::SP_FileDialogContentsView};
  if (column < 0 || column >= static_cast<int>(std::size(kPictures))) return {};
  return window.style()->standardIcon(kPictures[column]);
}

void showPictureOnly(QPushButton& button, const QIcon& picture) {
  button.setAccessibleName(button.text());
  button.setText(QString());
  button.setIcon(picture);
  button.setIconSize(QSize(32, 24));
  button.setMinimumSize(56, 35);
}

}  // namespace orvalis::ui

#include "office/services/ui/ButtonPictures.h"

#include <QStyle>
#include <iterator>

namespace orvalis::ui {

QIcon backPicture(const QWidget& window) { return window.style()->standardIcon(QStyle::SP_ArrowBack); }

QIcon printPicture(const QWidget& window) {
  return QIcon::fromTheme("document-print", window.style()->standardIcon(QStyle::SP_FileDialogDetailedView));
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

// The pictures of the account windows: the picture-only Back and Print
// buttons and the small pictures over the account list's columns. They come
// from the desktop's style (and its icon theme for the printer), like the
// other windows' picture buttons, so nothing has to be installed for them.
#pragma once

#include <QIcon>
#include <QPushButton>

namespace orvalis::ui {

QIcon backPicture(const QWidget& window);
QIcon printPicture(const QWidget& window);
// The picture over the account list's column (0 Type ... 4 Explanation).
QIcon accountColumnPicture(const QWidget& window, int column);

// Makes the button show only its picture; its caption stays its name for
// screen readers.
void showPictureOnly(QPushButton& button, const QIcon& picture);

}  // namespace orvalis::ui

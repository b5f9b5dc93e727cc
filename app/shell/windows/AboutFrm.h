// The about box: the program's version, the maker's product line, address
// and telephone, a link to the maker's web page and, in the status bar, the
// office database in use.
#pragma once

#include <QLabel>
#include <QWidget>

#include "shell/ui/ClickableWidgets.h"

namespace orvalis::ui {

inline constexpr const char* kAboutWindow = "AboutFrm";

class AboutFrm : public QWidget {
  Q_OBJECT
 public:
  AboutFrm();
  // Closes the box and brings the main menu back to the front.
  void cmdexit2_Click();
  void showAboutInfo();
};

// The product picture of the about box and the splash window.
QPixmap productPicture(int size);

}  // namespace orvalis::ui

// The about box: the program's version, the maker's product line, address
// and telephone, a link to the maker's web page and, in the status bar, the
// office database in use.
#pragma once

#include <QLabel>
#include <QWidget>

namespace orvalis::ui {

inline constexpr const char* kAboutWindow = "AboutFrm";

// A label that reports a click, for the web address.
class ClickableLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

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

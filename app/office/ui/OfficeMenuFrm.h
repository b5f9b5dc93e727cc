// The office menu `OfficeMenuFrm` ("Office Manager"): the main menu's
// "office" opens it in its place. It leads to the quick entry of a client
// or a hearing aid and to the Office Manager; its Exit brings the main menu back.
#pragma once

#include <QMainWindow>

namespace orvalis::ui {

class OfficeMenuFrm : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr const char* kWindowName = "OfficeMenuFrm";
  explicit OfficeMenuFrm(QWidget* parent = nullptr);

  // The Office Manager in front, the main menu behind it, this menu gone.
  void BtTest_Click();
  void cmdexit2_Click();
  void quickEntryClient();
  void quickEntryHearingAid();

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace orvalis::ui

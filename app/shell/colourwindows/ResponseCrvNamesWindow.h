// "Set Curve Labels": the names of the response curves window's twelve curve
// slots (text boxes `txtCrvName`(0..11) under "Crv 1" .. "Crv 12") and the
// choice between custom and automatic labels. Modal.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <array>

#include "shell/colours/ResponseCurveNamesEditor.h"

namespace orvalis::ui {

class ResponseCrvNamesWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ResponseCrvNamesWindow(QWidget* parent = nullptr);

  void applyChanges();
  void writetoinifiles();
  void resetToDefaultNames();
  void exitWindow();

 private:
  void takeFromWindow();
  void showInWindow();

  ResponseCurveNamesEditor editor_;
  std::array<QLineEdit*, 12> names_{};
  QRadioButton* custom_ = nullptr;
  QRadioButton* automatic_ = nullptr;
};

}  // namespace orvalis::ui

// `SendCrv`, "Send Curves To The Analyzer": the screen and ear the response
// window's ticked curves go to, and SEND. Shown modally over the response
// window; it keeps nothing after it closes.
#pragma once

#include <QDialog>

class QRadioButton;

namespace orvalis::ui {

class SendCurvesWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SendCurvesWindow(QWidget* parent = nullptr);

  // SEND: the choices on the window, then the curves to the analyzer.
  void SendAllCrv();

 private:
  QRadioButton* probe_;
  QRadioButton* multiCurve_;
  QRadioButton* right_;
  QRadioButton* left_;
};

}  // namespace orvalis::ui

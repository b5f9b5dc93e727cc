// `ujoremhit`, the test-data window of window I: curve points, input/output
// curve and distortion values, and the 22 header fields of each curve.
#pragma once

#include <QMainWindow>

class QLineEdit;
class QListWidget;
class QTableWidget;

namespace orvalis::ui {

class TestDataWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit TestDataWindow(QWidget* parent = nullptr);
  void showState();
  void back();

 private:
  QListWidget* list2_;
  QLineEdit* cprm1_[22];
  QLineEdit* cliNo_;
  QLineEdit* aidNo_;
};

}  // namespace orvalis::ui

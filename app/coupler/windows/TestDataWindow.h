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
  // Copy All / Copy Selection of the grid last pressed with a mouse button.
  void copyGrid(bool selectionOnly);
  int lastGridClicked() const { return lastGridClicked_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListWidget* list2_;
  QLineEdit* cprm1_[22];
  QLineEdit* cliNo_;
  QLineEdit* aidNo_;
  int lastGridClicked_ = 0;
};

}  // namespace orvalis::ui

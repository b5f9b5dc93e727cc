// `ujoremhit`, the test-data window of window I: curve points, input/output
// curve and distortion values, and the 22 header fields of each curve.
#pragma once

#include <QMainWindow>
#include <functional>
#include <string>

#include "reports/coupler/CouplerReportView.h"

class QLineEdit;
class QListWidget;
class QTableWidget;

class QLabel;

namespace orvalis::ui {

// The report view of a coupler test window that shares this window with
// window I, registered by that window under its window name: Tools > Print
// prints the test of whichever of them is open (window I's when none is).
using TestWindowPrintView = std::function<reports::CouplerReportView()>;
void registerTestWindowPrintView(const std::string& windowName, TestWindowPrintView view);
reports::CouplerReportView openTestWindowPrintView();

class TestDataWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit TestDataWindow(QWidget* parent = nullptr);
  void showState();
  void back();
  // Copy All / Copy Selection of the grid last pressed with a mouse button.
  void copyGrid(bool selectionOnly);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListWidget* list2_;
  QLineEdit* cprm1_[22];
  QLineEdit* cliNo_;
  QLineEdit* aidNo_;
  QLabel* status1_ = nullptr;
  QLabel* status2_ = nullptr;
  int lastGridClicked_ = 0;
};

}  // namespace orvalis::ui

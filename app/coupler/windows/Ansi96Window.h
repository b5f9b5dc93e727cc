// `Ansi96_2`, window II of an ANSI S3.22-1996 test: attack and release times
// at five frequencies and the five input/output curves on two graphs. It
// shows the model that window I's state keeps beside its own, so closing it
// loses nothing; its curve boxes redraw both graphs.
#pragma once

#include <QMainWindow>
#include <array>

class QCheckBox;

namespace orvalis::reports {
struct CouplerReportView;
}

namespace orvalis::ui {

class IOGraphWidget;

// The report view of an ANSI S3.22-1996 test: window I's, with window II's
// attack and release table and curve boxes.
reports::CouplerReportView ansi96PrintView();

class Ansi96Window : public QMainWindow {
  Q_OBJECT
 public:
  explicit Ansi96Window(QWidget* parent = nullptr);
  void showState();
  // BACK: to window I.
  void back();
  // DATA: to the test-data window.
  void showCurveData();
  // Print: the print options of the test, with this window's table and boxes.
  void printTest();

 private:
  void curveBoxClicked(int index, bool ticked);

  std::array<QCheckBox*, 5> chkCurve_{};
  IOGraphWidget* ioGraph1_;
  IOGraphWidget* ioGraph2_;
};

}  // namespace orvalis::ui

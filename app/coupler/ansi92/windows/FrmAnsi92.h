// `FrmAnsi92`, the window of one ANSI S3.42-1992 coupler test: the client and
// aid, the test record's operator, analyzer, date, time and comment, the fixed
// measurement settings and measured parameters, the five response curves on
// the curve graph and the input/output curve on its own graph, and the
// commands Check, Get Test, Start Test, Save, Print, Data and Exit.
#pragma once

#include <QMainWindow>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "reports/coupler/CouplerReportView.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace orvalis::ui {

class ChkCurveBoxOwner;
class CouplerGraphPanel;
class IOGraphWidget;

class FrmAnsi92 : public QMainWindow {
  Q_OBJECT
 public:
  explicit FrmAnsi92(QWidget* parent = nullptr);
  ~FrmAnsi92() override;

  // Shows the window state (boxes, captions, curve boxes, graphs).
  void showState();
  // The graph's range from the ticked curves, then a redraw.
  void redrawGraph();
  // The command dispatcher: "check", "color", "print", "save", "get", "run",
  // "dataview", "exit", "help"; any other key does nothing.
  void runAnsi92Command(const QString& key);
  // Exit: asks to save a captured unsaved test; false when the window stays.
  bool exitAnsi92Window();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The tick marks follow the curve picture wherever the layout moves it.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void Ansi92_Check();
  void Ansi92_Get();
  void Ansi92_Run();
  void showCapture();
  void showAnsi92DataWindow();
  bool confirmLeave();
  void takeEdits();
  void fillPeopleAndInstruments();
  // The keyboard order: operator, analyzer, type, date, time, comment, the
  // five curve boxes, then the curve-number box.
  void TAB_Ansi92();
  // The frequency tick marks `Line1` under the curve picture and the level
  // tick marks `Line2` down its left edge.
  void layoutAnsi92Axes();

  std::map<std::string, QLineEdit*> boxes_;
  std::map<int, QLabel*> label2_;
  QComboBox* operator_;
  QComboBox* analyzer_;
  CouplerGraphPanel* graph_;
  IOGraphWidget* ioGraph_;
  std::array<QFrame*, 6> line1_{};
  std::array<QFrame*, 7> line2_{};
  QLabel* status1_;
  QLabel* status2_;
  QLabel* runNotice_ = nullptr;
  bool exiting_ = false;
  std::unique_ptr<ChkCurveBoxOwner> boxOwner_;
};

// What the coupler reports read of the open ANSI S3.42-1992 test.
reports::CouplerReportView ansi92PrintView();

// Closes the window and the test-data window through the window's exit
// (which asks to save a captured test); false when the operator cancels.
bool closeAnsi92Window();

// Erases the shared curve tables the window worked on, and the curve list.
void releaseAnsi92Window();

}  // namespace orvalis::ui

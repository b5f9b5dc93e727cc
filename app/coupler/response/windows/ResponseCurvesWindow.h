// `ujohit2`, the response curves window: three tabs (the graph with its
// twelve slot boxes, the curve parameters, the test data and value grids),
// the tool bar with its buttons, the menus and the slot boxes' pop-up menu.
// Every command runs the window's plain logic (coupler/response) and then
// shows the model again.
#pragma once

#include <QMainWindow>
#include <array>
#include <map>
#include <string>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollBar;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;

namespace orvalis {
class GridModel;
}
namespace orvalis::response {
class ResponseCurveBoxOwner;
}
namespace orvalis::realear {
class LiveCurveReading;
}

namespace orvalis::ui {

class CurveGraphWidget;
class GraphAxisLabels;

class ResponseCurvesWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit ResponseCurvesWindow(QWidget* parent = nullptr);
  ~ResponseCurvesWindow() override;

  // Shows the model: boxes, slots, scroll bar, labels, lists, grids.
  void showState();
  // The window's tab order.
  void TAB_Ujohit2();
  // Takes what the operator typed (comment, operator, analyzer) into the model.
  void takeEdits();
  // The tool bar's dispatcher: "check", "color", "print", "save", "get",
  // "send", "add", "exit", "new", "help" in any case.
  void RunToolBar(const QString& key);
  // Redraws the graph from the model's range.
  void redraw();
  bool singleTstExit();
  // Connect To Analyzer went down or up.
  void connectToAnalyzer(bool down);
  // Ends the live reading, if one runs: the timer stops and the closing steps run once.
  void stopLiveReading();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillPeopleAndInstruments();
  void slotMenu(int slot, const QPoint& at);
  void showSlotParameters();
  void showSlotBoxes();
  void openAddCurves();
  void liveTick();

  QTabWidget* tabs_;
  CurveGraphWidget* graph_;
  QScrollBar* vsbGraph_;
  std::array<QLabel*, 7> lblY_{};
  GraphAxisLabels* levelCaptions_ = nullptr;
  GraphAxisLabels* frequencyCaptions_ = nullptr;
  std::array<QCheckBox*, 12> crLbl1_{};
  QCheckBox* crvNum_;
  QAction* mnuCrvNum_;
  QListWidget* list2_;
  std::array<QLineEdit*, 22> cprm1_{};
  QTableWidget* grid1_;
  QTableWidget* grid4_;
  QTableWidget* grid6_;
  QComboBox* operator_;
  QComboBox* analyzer_;
  std::map<std::string, QLineEdit*> boxes_;
  QLabel* status1_;
  QLabel* status2_;
  std::unique_ptr<response::ResponseCurveBoxOwner> boxOwner_;
  std::unique_ptr<realear::LiveCurveReading> live_;
  QTimer* liveTimer_;
  QToolButton* iControl_;
  QAction* mnuConnect_;
  bool showing_ = false;
  // The cell a number is being typed into, whether a separator refused
  // there refuses the digits after it, and whether the next key starts a
  // new value there (the cell just reached, clicked, or its value ended).
  const GridModel* typedGrid_ = nullptr;
  int typedRow_ = -1, typedCol_ = -1;
  bool refusingDigits_ = false;
  bool afresh_ = true;
  // A value of Grid4 or Grid6 ended (its cell or the grid left): said where
  // it stands when it was no number and is emptied.
  void endTypedPoint(QTableWidget* table, GridModel& grid, int row, int col);
  bool exiting_ = false;
};

}  // namespace orvalis::ui

// `ujoansi2`, coupler-test window I: the header of the test, its parameters,
// the curve graph with a box per curve, and the commands Check, Get Test,
// Start New Test, Save, Data and Exit.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class QGridLayout;

namespace orvalis::ui {

class ChkCurveBoxOwner;
class CouplerGraphPanel;
class IOGraphWidget;

class CouplerTestWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit CouplerTestWindow(QWidget* parent = nullptr);
  ~CouplerTestWindow() override;

  // Shows the window state (boxes, captions, curve boxes, graph).
  void showState();
  // The window's tab order.
  void TAB_Ansi87();
  // Takes what the operator typed into the window state.
  void takeEdits();
  // The command dispatcher ("check", "get", "run", "save", "dataview", "exit", ...).
  void runAnsiCommand(const QString& word);
  // Redraws the graph fitted to the ticked curves.
  void redrawGraph();
  bool exitTestScreen();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Ansi_Check();
  void ANSI_Get();
  void ANSI_Run();
  void captureShownTest();
  void refreshAfterCapture();
  bool Ansi_Save();
  bool confirmLeave();
  void fillPeopleAndInstruments();
  void packParameters();
  static void selectCode(QComboBox* box, const std::optional<std::int64_t>& code);

  std::map<std::string, QLineEdit*> boxes_;
  QGridLayout* parameters_ = nullptr;
  std::map<int, QLabel*> label2_;
  QComboBox* operator_;
  QComboBox* analyzer_;
  CouplerGraphPanel* graph_;
  IOGraphWidget* ioGraph_;
  QAction* view2Button_ = nullptr;
  QAction* view2Menu_ = nullptr;
  // Its curve boxes, as the colour window reaches them.
  std::unique_ptr<ChkCurveBoxOwner> boxOwner_;
  QLabel* status1_;
  QLabel* status2_;
  QLabel* runNotice_ = nullptr;
  bool exiting_ = false;
};

}  // namespace orvalis::ui

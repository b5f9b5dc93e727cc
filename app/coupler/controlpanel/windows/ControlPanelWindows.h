// The control panel's frame and its three child windows. The frame owns the
// panel's state; the children show it and pass the operator's actions on.
// Sizes are given in twips (1/1440 inch) as the panel was laid out, and
// turned into pixels through one conversion.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include "coupler/controlpanel/ControlPanel.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QTableWidget;
class QTimer;

namespace orvalis::ui {

class CurveGraphWidget;
class GraphAxisLabels;

// Twips to pixels at 96 dots per inch.
int twips(int value);

// Qt's key of a key release as the virtual-key code the panel's key table uses.
int virtualKeyOf(int qtKey, bool keypad);

class CPanelMDI;

class CPanelfrm : public QWidget {
  Q_OBJECT
 public:
  CPanelfrm(CPanelMDI& frame, controlpanel::ControlPanel& panel);
  void setUp();
  void showState();
  // Stops both timers; nothing is sent after this but remote-off.
  void stopTimers();
  void startMeasurement();
  void exitPanel();
  // The keyboard on the panel's first control: its keys reach the panel's
  // key table from there, as from every control of it.
  void takeKeyboard();

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void timer2Tick();
  void loopTick();
  void runCommand(int index);

  CPanelMDI& frame_;
  controlpanel::ControlPanel& panel_;
  QTableWidget* flex1_ = nullptr;
  QLineEdit *freqTx_ = nullptr, *srcAmpTx_ = nullptr;
  QLineEdit *hName_ = nullptr, *hLName_ = nullptr, *hModel_ = nullptr, *hSerial_ = nullptr;
  QPushButton* cmdStart_ = nullptr;
  QStatusBar *sbar1_ = nullptr, *sbar2_ = nullptr;
  QLabel *panel1_ = nullptr, *panel2_ = nullptr, *panel3_ = nullptr;
  QTimer* timer2_ = nullptr;
  QTimer* loopTimer_ = nullptr;
  bool closing_ = false;
};

class CPanelFrm2 : public QWidget {
  Q_OBJECT
 public:
  explicit CPanelFrm2(controlpanel::ControlPanel& panel);
  ~CPanelFrm2() override;
  void showState();
  CurveGraphWidget* graph() const { return graph_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Puts the tick marks along the graph wherever the layout has put it.
  void placeCursorLines();

  controlpanel::ControlPanel& panel_;
  CurveGraphWidget* graph_ = nullptr;
  QFrame* line1_[6] = {};
  QFrame* line2_[7] = {};
  QScrollBar* vsbGraph_ = nullptr;
  QCheckBox* crLbl1_[controlpanel::kCurves] = {};
  QCheckBox* crvNum_ = nullptr;
  QLabel* lblY_[7] = {};
  GraphAxisLabels* levels_ = nullptr;
  GraphAxisLabels* frequencies_ = nullptr;
  bool filling_ = false;
};

class CPDataFrm : public QWidget {
  Q_OBJECT
 public:
  explicit CPDataFrm(controlpanel::ControlPanel& panel);
};

class CPanelMDI : public QMainWindow {
  Q_OBJECT
 public:
  CPanelMDI();
  ~CPanelMDI() override;
  controlpanel::ControlPanel& panel() { return panel_; }
  // Shows the front panel (its load sets the analyzer up) and the graph.
  void openChildren();
  // Places the inner windows side by side inside the frame.
  void arrangeChildren();
  void showState();
  void showData();
  void showGraphics();
  void showControlPanel();
  void exitToTestMenu();
  // The front panel has closed (its own Exit or its close box): the frame
  // lets go of it, so "Show Control Panel" loads a new one with its set-up.
  void frontPanelClosed(CPanelfrm* panel);
  CPanelfrm* frontPanel() const { return front_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QMdiSubWindow* addChild(QWidget* child, int leftTwips, int widthTwips, int heightTwips);

  controlpanel::ControlPanel panel_;
  QMdiArea* mdi_ = nullptr;
  // A child closed by the operator is gone; the pointers then read null.
  QPointer<CPanelfrm> front_;
  QPointer<CPanelFrm2> graph_;
  QPointer<CPDataFrm> data_;
  QPointer<QMdiSubWindow> frontSub_, graphSub_, dataSub_;
};

// The launcher's way in: a new control-panel test of the test menu's current
// client and aid, in a fresh frame.
CPanelMDI* openControlPanelWindow();

}  // namespace orvalis::ui

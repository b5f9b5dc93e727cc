// The fitting window `DSLTestFrm`: eight pages switched by code, the screen
// list, menus, tool bar, status bars, the six grids, the three graphs and
// the curve boxes, every control under its given name. It only shows the
// fitting window model and hands the operator's actions to the fitting
// commands; handlers return while `screenLoading` is set.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QPushButton;
class QGroupBox;
class QRadioButton;
class QScrollBar;
class QAction;

namespace orvalis {
struct FittingGraph;
struct GridLook;
class GridModel;
struct LabelControl;
struct ListControl;
struct ScrollControl;
}

namespace orvalis::ui {

class CurveGraphWidget;
class DatePicker;
class GraphAxisLabels;

class DSLTestFrm : public QMainWindow {
  Q_OBJECT

 public:
  explicit DSLTestFrm(QWidget* parent = nullptr);
  ~DSLTestFrm() override;

  // Shows the model's state in the widgets.
  void showModel();
  // Draws the audiogram curves again with the symbol pictures of the current set.
  void prepareaudiosymbols();
  // The screen list's item 1..4 clicked.
  void screenClicked(int item);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildMenus();
  void buildToolBar();
  QWidget* buildPage(int page);
  QTableWidget* addGrid(QWidget* page, const char* name, GridModel* model, int x, int y, int w, int h);
  void showGridLook(QTableWidget* table, const GridModel& model, const GridLook& look);
  void showList(QComboBox* box, const ListControl& list);
  bool handlersOff() const;
  void scroll(QScrollBar* bar, ScrollControl& value, void (*handler)());
  // The NAL tab's curve frames, view options and graph title; the outputs
  // panel of the parameter page; the 2cc spin buttons.
  void buildNalPage(QWidget* page);
  void buildNalPanel(QWidget* page);
  // The level captions beside `graph` (1 at its bottom edge, the last at its
  // top; caption k stands at `levelY(k)`) and the seven frequency captions
  // under it, captioned from the model and placed from the scale `scale`
  // the graph is drawn with. Returns the strip holding the frequency
  // captions: what stands under the graph starts below it.
  QWidget* graphLabels(QWidget* page, CurveGraphWidget* graph, const FittingGraph& scale, const char* yName,
                  const LabelControl* y, int yCount, double (*levelY)(int), const char* xName, const LabelControl* x);
  // One frame of exclusive options NALOption(first) .. NALOption(first + count - 1).
  void buildNalOptionFrame(QWidget* parent, const char* caption, int first, int count, int x, int y);
  void buildSpinners(QWidget* page);
  // Runs an operator's action on a NAL control, then shows the model.
  void nalAction(const std::function<void()>& action);

  QStackedWidget* tabs_ = nullptr;
  QListWidget* screens_ = nullptr;
  // The screen list's row when the button went down on it: a click that
  // chose another row has shown its screen as the row moved.
  int screenRowAtPress_ = -1;
  QMenu* tabPopup_ = nullptr;
  QMenu* editMenu_ = nullptr;
  std::map<QTableWidget*, std::pair<const GridModel*, const GridLook*>> grids_;
  QTableWidget* assessment_ = nullptr;
  QLabel* audiogramRead_ = nullptr;
  // Under the DSL and the NAL graph: why they show no targets.
  std::array<QLabel*, 3> targetsWithheld_{};
  void buildTargetsWithheld(QWidget* page, const QRect& place, int index);
  QTableWidget* midVerification_ = nullptr;
  QTableWidget* highLowVerification_ = nullptr;
  CurveGraphWidget *assessGraph_ = nullptr, *levelGraph_ = nullptr, *nalGraph_ = nullptr;
  QPushButton* earButton_ = nullptr;
  QToolButton* delCurveButton_ = nullptr;
  QAction* delCurvesEntry_ = nullptr;
  QAction *mnuDeleteAll_ = nullptr, *mnuSaveAsNew_ = nullptr, *mnuLeftEar_ = nullptr, *mnuRightEar_ = nullptr;
  QMenu* mnuDeleteCurves_ = nullptr;
  std::vector<QLabel*> statusPanels_, instrumentPanels_;
  QComboBox *operator_ = nullptr, *analyzer_ = nullptr, *audiometer_ = nullptr;
  QLineEdit* comment_ = nullptr;
  // The Info screen's input level and reserve gain boxes.
  QLineEdit* inputBox_ = nullptr;
  QLineEdit* reserveBox_ = nullptr;
  DatePicker *testDate_ = nullptr, *lastSaveDate_ = nullptr;
  std::vector<QCheckBox*> crvLbl3_, crvLbl4_;
  std::vector<QLabel*> crShp3_, crShp4_;
  std::vector<QGroupBox*> nalFrames_;
  std::vector<std::function<void()>> nalRefreshers_;
  std::vector<GraphAxisLabels*> graphCaptions_;
  // Lay out the pages whose grids take the room the window gives them.
  std::vector<std::function<void()>> pageFitters_;
  bool showing_ = false;
  bool unloaded_ = false;
  // Exit has asked its question and closes the window.
  bool leaving_ = false;
};

}  // namespace orvalis::ui

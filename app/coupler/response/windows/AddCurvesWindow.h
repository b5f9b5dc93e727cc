// `Ujoaddcurves`, the stored-curve chooser: the outline of stored curves on
// the left, the basket on the right, the tool bar and menus that page, add,
// remove, clear and load. It only shows the chooser's plain state and runs
// its commands (coupler/response/AddCurves).
#pragma once

#include <QMainWindow>

class QListWidget;
class QTreeWidget;

namespace orvalis::ui {

class AddCurvesWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit AddCurvesWindow(QWidget* parent = nullptr);

  void showState();
  // The window's tab order.
  void TAB_Me();
  // "clear", "load", "testtype", "aidtype", "search", "exit", "addcurve",
  // "removecurve", "previous", "next", "help" in any case; others do nothing.
  void runAddCurvesCommand(const QString& key);

 private:
  void loadBasket();
  void closeAddCurves();

  QTreeWidget* outCurve_;
  QListWidget* list1_;
  bool showing_ = false;
};

}  // namespace orvalis::ui

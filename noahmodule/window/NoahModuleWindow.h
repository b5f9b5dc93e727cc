// The module's window: the NOAH sessions and audiograms on one tab, the
// client's office audiograms on the other, the start and client buttons
// beside them, the two-panel status bar and the "Zentrick Tools" menu. It
// shows the module's plain model and hands every click to the module's
// operations.
#pragma once

#include <QWidget>

#include <memory>

#include "logic/ModuleModel.h"

class QListWidget;
class QLabel;
class QTabWidget;

namespace orvalis::noahmodule {

class NoahModuleWindow : public QWidget {
  Q_OBJECT
 public:
  explicit NoahModuleWindow(ModuleModel& model, QWidget* parent = nullptr);

  // Shows the model's lists and panels again.
  void refresh();

 private:
  void buildMenu();
  void fillList(QListWidget* list, const ListModel& model);
  void takeSelection(QListWidget* list, ListModel& model);
  void showAbout();

  ModuleModel& model_;
  QTabWidget* tabs_ = nullptr;
  QListWidget* list1_ = nullptr;
  QListWidget* list2_ = nullptr;
  QListWidget* list3_ = nullptr;
  QLabel* list3Note_ = nullptr;
  QLabel* panel1_ = nullptr;
  QLabel* panel2_ = nullptr;
  bool refreshing_ = false;
};

// "About Orvalis 32".
class AboutFrm : public QWidget {
  Q_OBJECT
 public:
  AboutFrm(const std::string& versionText, QWidget* parent = nullptr);
};

// Lists the platform's IMC servers; `nModIndex` is the chosen one, -1 for none.
class dlgSelectIMCServer : public QWidget {
  Q_OBJECT
 public:
  dlgSelectIMCServer(noah::NoahFactory& platform, QWidget* parent = nullptr);
  int nModIndex = -1;
 signals:
  void closedWith(int index);

 private:
  std::shared_ptr<noah::ModuleServer> server_;
};

}  // namespace orvalis::noahmodule

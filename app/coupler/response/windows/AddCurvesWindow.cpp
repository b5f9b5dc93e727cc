/*
 * Shows the curves that can be added to the response test as an outline beside the basket of
 * chosen ones, and turns button, menu, double-click and Return input into command keys. Outline,
 * basket and both selections live in the shared chooser, not in the widgets. Handlers write a
 * selection to the chooser first, runAddCurvesCommand then acts on the chooser, and showState
 * redraws both lists from it. Loading the basket passes its curves to the response window's state
 * and closes this window. The constructor fills the chooser before the first redraw.
 */
#include "coupler/response/windows/AddCurvesWindow.h"
#include "shell/ui/ItemViewKeys.h"
#include "shell/ui/WindowNames.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QHeaderView>
#include <QTreeWidget>

#include "coupler/response/AddCurves.h"
#include "coupler/response/windows/ResponseCurvesWindow.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/MenuEntries.h"
#include "shell/ui/WindowRegistry.h"
#include "textcase/NameCase.h"

namespace orvalis::ui {

namespace {
response::AddCurvesChooser& chooser() { return response::addCurvesChooser(); }
}  // namespace

AddCurvesWindow::AddCurvesWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Orvalis - Add Test Curves");
  // The widgets are made without a parent. Adding them to this layout makes central their parent,
  // and setCentralWidget then hands central to the window, which deletes them all with itself.
  auto* central = new QWidget;
  auto* layout = new QGridLayout(central);
  const QString labelStyle = "font: 9pt 'Arial'; color: rgb(40, 84, 166);";
  auto label = [&](const char* text) {
    auto* l = new QLabel(text);
    l->setStyleSheet(labelStyle);
    return l;
  };
  layout->addWidget(label("List of curves"), 0, 0, 1, 3);
  outCurve_ = nameControl(new QTreeWidget, "OutCurve");
  outCurve_->setHeaderHidden(true);
  // An aid's line with its client is longer than the pane: it keeps its
  // length and the list scrolls across.
  outCurve_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // The stretch of the last section overrides its resize mode, and the tree's single column is its
  // last section, so ResizeToContents takes effect only with this off.
  outCurve_->header()->setStretchLastSection(false);
  layout->addWidget(outCurve_, 1, 0, 1, 3);
  layout->addWidget(label("ADD"), 2, 0);
  auto* add = nameControl(new QToolButton, "SSCommand1");
  add->setText(">>");
  add->setToolTip("You can add up to 12 curves.");
  // Read as the command it runs, not as its arrows.
  add->setAccessibleName("Add Selected Curve");
  layout->addWidget(add, 2, 1);
  layout->addWidget(label("Selected Curve"), 2, 2);
  layout->addWidget(label("Selected Curves Basket"), 0, 3, 1, 3);
  list1_ = nameControl(new QListWidget, "List1");
  list1_->setStyleSheet("background: white; font: 8.25pt 'Arial';");
  layout->addWidget(list1_, 1, 3, 1, 3);
  auto* remove = nameControl(new QToolButton, "SSCommand2");
  remove->setText("<<");
  remove->setToolTip("Disselect the curve.");
  remove->setAccessibleName("Remove Selected Curve");
  layout->addWidget(remove, 2, 3);
  layout->addWidget(label("REMOVE"), 2, 4);
  layout->addWidget(label("Selected Curve"), 2, 5);
  setCentralWidget(central);

  // The returned lambda keeps the pointer, not a copy of the text. The keys passed here are string
  // literals, which last as long as the program; the buffer of a temporary string would dangle by
  // the time of a click.
  auto run = [this](const char* key) { return [this, key] { runAddCurvesCommand(key); }; };
  QToolBar* toolbar = nameControl(addToolBar("Toolbar1"), "Toolbar1");
  addToolBarButtons(toolbar, {
                        {"Toolbar1.clear", "Clear", "Remove all curves in the basket", "clear"},
                        {"Toolbar1.load", "Load", "Load the curves in the basket to the current test", "load"},
                        {"Toolbar1.Search", "Search", "Search", "Search"},
                        {"Toolbar1.Previous", "Previous", "Display previous list", "Previous"},
                        {"Toolbar1.Next", "Next", "Display next list", "Next"},
                        {"Toolbar1.help", "Help", "help", "help"}},
                    this, [this](const char* key) { runAddCurvesCommand(key); });
  auto* list = nameControl(new QToolButton, "Toolbar1.List");
  list->setText("List");
  list->setToolTip("List Curves");
  list->setPopupMode(QToolButton::MenuButtonPopup);
  auto* listMenu = new QMenu(list);
  nameControl(listMenu->addAction("Sort by test types", this, run("testtype")), "Toolbar1.testtype");
  nameControl(listMenu->addAction("Sort by hearing aid types", this, run("aidtype")), "Toolbar1.aidtype");
  list->setMenu(listMenu);
  connect(list, &QToolButton::clicked, this, run("List"));
  toolbar->addWidget(list);
  auto* addRemove = nameControl(new QToolButton, "Toolbar1.addremove");
  addRemove->setText("Add/Remove");
  addRemove->setToolTip("Add or remove curves to load to the current test");
  addRemove->setPopupMode(QToolButton::MenuButtonPopup);
  auto* addRemoveMenu = new QMenu(addRemove);
  nameControl(addRemoveMenu->addAction("Add selected curve to the basket", this, run("addcurve")), "Toolbar1.addcurve");
  nameControl(addRemoveMenu->addAction("Remove selected curve from the basket", this, run("removecurve")),
              "Toolbar1.removecurve");
  addRemove->setMenu(addRemoveMenu);
  connect(addRemove, &QToolButton::clicked, this, run("addremove"));
  toolbar->addWidget(addRemove);
  auto* loadButton = nameControl(new QToolButton, "SSCommand14");
  loadButton->setText("Load");
  loadButton->setToolTip("Add the selected  curves to the current test.");
  toolbar->addWidget(loadButton);
  auto* exitButton = nameControl(new QToolButton, "SSCommand5");
  exitButton->setText("Exit");
  exitButton->setToolTip("Go back to previous menu");
  toolbar->addWidget(exitButton);

  QMenu* file = menuBar()->addMenu("&File");
  nameControl(file->addAction("Exit", QKeySequence("Ctrl+E"), this, run("exit")), "mnuExit");
  QMenu* tools = menuBar()->addMenu("T&ools");
  nameControl(tools->addAction("Search", QKeySequence("F3"), this, run("search")), "mnuSearch");
  tools->addSeparator();
  nameControl(tools->addAction("Clear List", QKeySequence("Ctrl+X"), this, run("clear")), "mnuClear");
  nameControl(tools->addAction("Load Curves", QKeySequence("Ctrl+L"), this, run("load")), "mnuLoad");
  nameControl(tools->addAction("Add Selected Curve ", QKeySequence("Ctrl+A"), this, run("addcurve")), "mnuAdd");
  nameControl(tools->addAction("Remove Selected Curve", QKeySequence("Ctrl+R"), this, run("removecurve")), "mnuRemove");
  tools->addSeparator();
  nameControl(tools->addAction("Move To Previous List", this, run("previous")), "mnuPrevious");
  nameControl(tools->addAction("Move To Next List", this, run("next")), "mnuNext");
  QMenu* help = menuBar()->addMenu("Help");
  nameControl(help->addAction("Help", QKeySequence("F1"), this, run("help")), "mnuHelp");

  connect(add, &QToolButton::clicked, this, run("addcurve"));
  connect(remove, &QToolButton::clicked, this, run("removecurve"));
  connect(loadButton, &QToolButton::clicked, this, run("load"));
  connect(exitButton, &QToolButton::clicked, this, run("exit"));
  connect(outCurve_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // showState makes an item current while it rebuilds, which fires this signal too; showing_
    // keeps that from being taken as the operator's choice. The item is null when the tree loses
    // its current line. The number stored under UserRole is the line's index in the chooser's
    // outline, good only until the next rebuild.
    if (showing_ || !item) return;
    chooser().outCurve.select(item->data(0, Qt::UserRole).toInt());
  });
  // A double-click on a curve line puts it into the basket.
  connect(outCurve_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // The line is selected from the clicked item itself, so the command acts on that line whatever
    // was selected before.
    chooser().outCurve.select(item->data(0, Qt::UserRole).toInt());
    runAddCurvesCommand("addcurve");
  });
  connect(list1_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Clearing the list reports row -1. Without the guard that would overwrite list1Index during a
    // redraw, before showState reads it to put the selection back.
    if (!showing_) chooser().list1Index = row;
  });
  // No row is written here: the first press of the double-click makes the row current, and the
  // handler above has stored it by then.
  connect(list1_, &QListWidget::itemDoubleClicked, this, [this] { runAddCurvesCommand("removecurve"); });
  // Return does what a double click does: a curve into the basket, or out.
  onReturn(outCurve_, [this] {
    if (QTreeWidgetItem* item = outCurve_->currentItem()) {
      chooser().outCurve.select(item->data(0, Qt::UserRole).toInt());
      runAddCurvesCommand("addcurve");
    }
  });
  onReturn(list1_, [this] { runAddCurvesCommand("removecurve"); });

  response::loadAddCurves(chooser());
  showState();
  resize(760, 480);
  TAB_Me();
  treatAsDialog(this);
}

// The order of this table is the tab order. Its strings are the names given by nameControl in the
// constructor, so a control renamed there has to be renamed here.
void AddCurvesWindow::TAB_Me() { applyTabTable(this, {"OutCurve", "SSCommand1", "List1", "SSCommand2"}); }

void AddCurvesWindow::showState() {
  // Stays set until both lists are filled and their selections restored, so that the selection
  // handlers ignore what the rebuild itself causes.
  showing_ = true;
  const response::AddCurvesChooser& c = chooser();
  outCurve_->clear();
  std::vector<QTreeWidgetItem*> parents;
  QTreeWidgetItem* selected = nullptr;
  for (int i = 0; i < c.outCurve.count(); ++i) {
    const navigator::OutlineLine& line = c.outCurve.line(i);
    // Levels count from 1, so depth is the number of ancestors to keep. For levels 1, 2, 3, 2 the
    // fourth line has depth 1: the three stacked items are popped down to the first, which becomes
    // its parent. A level 1 line empties the stack and goes to the top of the tree.
    const int depth = line.level - 1;
    while (static_cast<int>(parents.size()) > depth) parents.pop_back();
    auto* item = parents.empty() ? new QTreeWidgetItem(outCurve_) : new QTreeWidgetItem(parents.back());
    item->setText(0, QString::fromStdString(line.text));
    item->setData(0, Qt::UserRole, i);
    parents.push_back(item);
    // Lines of levels 1 and 2 are shown open whatever the outline says; deeper ones follow their
    // own expanded flag.
    if (line.expanded || line.level <= 2) item->setExpanded(true);
    if (i == c.outCurve.selected()) selected = item;
  }
  if (selected) outCurve_->setCurrentItem(selected);
  list1_->clear();
  for (const response::BasketItem& b : c.list1) list1_->addItem(QString::fromStdString(b.text));
  // The basket may have shrunk since the index was stored: index 2 with two lines left selects
  // nothing.
  if (c.list1Index >= 0 && c.list1Index < list1_->count()) list1_->setCurrentRow(c.list1Index);
  showing_ = false;
}

void AddCurvesWindow::runAddCurvesCommand(const QString& key) {
  // Lower case lets the toolbar's "Search" and the menu's "search" reach the same branch.
  const std::string k = names::lowerName(key.toStdString());
  response::AddCurvesChooser& c = chooser();
  if (k == "clear") {
    response::clearBasket(c);
  } else if (k == "load") {
    loadBasket();
    return;
  } else if (k == "testtype" || k == "aidtype") {
    // The start goes back to 0 before the list is built, so a new sort order begins at its first
    // lines and not at the place reached in the old one.
    c.curveListStart = 0;
    response::AddCurves_DoCurveList1(c, k == "testtype" ? response::kTestView : response::kAidView, 0, 0);
  } else if (k == "search") {
    // Modal: a found aid has rebuilt the outline by the time it returns.
    response::searchAidForCurves();
  } else if (k == "exit") {
    // Returns without the redraw below, because the window has been unloaded by then and its
    // widgets must not be touched.
    closeAddCurves();
    return;
  } else if (k == "addcurve") {
    response::addcurves_Add(c);
  } else if (k == "removecurve") {
    response::removeBasketCurve(c);
  } else if (k == "previous") {
    response::showPreviousCurveList(c);
  } else if (k == "next") {
    response::showNextCurveList(c);
  }
  showState();
}

void AddCurvesWindow::loadBasket() {
  // When the load reports false, this window stays open and the basket is not closed.
  if (!response::loadBasket(chooser(), response::responseWindow())) return;
  // The curves are already in the response window's state. Only an open window needs redrawing,
  // and the cast gives null when none is found.
  if (auto* window = dynamic_cast<ResponseCurvesWindow*>(windows().find(ui::kResponseCurvesWindow))) window->showState();
  closeAddCurves();
}

void AddCurvesWindow::closeAddCurves() {
  response::closeAddCurves(chooser());
  hide();
  // Unloading comes last, after the chooser is closed and the window hidden, since the window may
  // not outlive it.
  windows().unload(ui::kAddCurvesWindow);
}

}  // namespace orvalis::ui

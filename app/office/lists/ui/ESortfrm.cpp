#include "office/lists/ui/ESortfrm.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "office/lists/ui/ListWindows.h"
#include "shell/ui/ControlNames.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/MenuEntries.h"

namespace orvalis::ui {

ESortfrm::ESortfrm(QWidget* parent) : QWidget(parent) {
  setWindowTitle("Orvalis - Sort Records");
  auto* layout = new QVBoxLayout(this);
  auto* menus = new QMenuBar(this);
  QMenu* file = menus->addMenu("File");
  addMenuCommand(file, "Save Settings", "mnuSave", "Ctrl+S", this, [this] { save(); });
  file->addSeparator();
  addMenuCommand(file, "Exit", "mnuExit", "Ctrl+E", this, [this] { close(); });
  QMenu* tools = menus->addMenu("Tools");
  addMenuCommand(tools, "Sort", "mnuSort", "F3", this, [this] { sort(); });
  addMenuCommand(tools, "Add Sort Field", "mnuAdd", "Ctrl+A", this, [this] { add(); });
  addMenuCommand(tools, "Remove Sort Field", "mnuRemove", "Ctrl+R", this, [this] { remove(); });
  layout->setMenuBar(menus);
  layout->addWidget(new QLabel("Sort Records"));
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Select record types"), 0, 0);
  grid->addWidget(new QLabel("Table Fields"), 0, 1);
  grid->addWidget(new QLabel("Sort Order List"), 0, 2);
  kinds_ = nameControl(new QListWidget, "List3");
  fields_ = nameControl(new QListWidget, "List1V");
  chosen_ = nameControl(new QListWidget, "List2V");
  grid->addWidget(kinds_, 1, 0);
  grid->addWidget(fields_, 1, 1);
  grid->addWidget(chosen_, 1, 2);
  auto button = [&](const char* name, const char* tip, const char* label, int row, int col, auto slot) {
    auto* b = nameControl(new QPushButton(label), name);
    b->setToolTip(tip);
    connect(b, &QPushButton::clicked, this, slot);
    grid->addWidget(b, row, col);
    return b;
  };
  button("SSCommand1", "Add selected field to sort", "ADD", 2, 1, &ESortfrm::add);
  button("SSCommand2", "Remove selected field from sort", "REMOVE", 2, 2, &ESortfrm::remove);
  button("SSCommand3", "Begin Sort", "SORT", 0, 3, &ESortfrm::sort);
  button("SSCommand4", "Save current sort order as the default setting", "Save Settings", 1, 3, &ESortfrm::save);
  ascending_ = nameControl(new QPushButton("Ascending"), "fchk1");
  descending_ = nameControl(new QPushButton("Descending"), "mchk1");
  for (QPushButton* t : {ascending_, descending_}) t->setCheckable(true);
  // A direction that is down shows its colour (Ascending light blue,
  // Descending red) and a heavier border, so that the chosen one reads as
  // chosen. Its caption keeps the button's font: a bold one would need more
  // room than the column gives.
  const QString up =
      "QPushButton { padding: 3px 10px; background-color: rgb(225, 225, 225); border: 1px solid rgb(128, 128, 128); }";
  ascending_->setStyleSheet(up + "QPushButton:checked { background-color: rgb(128, 128, 255);"
                                 " border: 2px solid rgb(40, 40, 140); }");
  descending_->setStyleSheet(up + "QPushButton:checked { background-color: rgb(192, 0, 0); color: white;"
                                  " border: 2px solid rgb(96, 0, 0); }");
  ascending_->setChecked(true);
  grid->addWidget(ascending_, 2, 3);
  grid->addWidget(descending_, 3, 3);
  auto* exitButton = button("cmdexit2", "Go back to previous menu", "EXIT", 3, 0, [this] { close(); });
  (void)exitButton;
  layout->addLayout(grid);
  editor_.officeLookup = liveOfficeManager;
  editor_.listLookup = liveRecordsList;
  connect(kinds_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (showing_) return;
    editor_.selectKind(row);
    refresh();
  });
  // A double click, or Return on the chosen field, adds or removes it.
  connect(fields_, &QListWidget::itemActivated, this, [this] { add(); });
  connect(chosen_, &QListWidget::itemActivated, this, [this] { remove(); });
  TAB_ESortFrm();
  treatAsDialog(this);
}

void ESortfrm::TAB_ESortFrm() {
  applyTabTable(this, {"List1V", "List2V", "SSCommand1", "SSCommand2", "SSCommand3", "fchk1", "mchk1", "List3",
                       "cmdexit2"});
}

void ESortfrm::refresh() {
  showing_ = true;
  kinds_->clear();
  for (const auto& [text, data] : editor_.List3()) {
    auto* item = new QListWidgetItem(QString::fromStdString(text));
    item->setData(Qt::UserRole, data);
    kinds_->addItem(item);
  }
  kinds_->setCurrentRow(editor_.selectedKind());
  fields_->clear();
  for (const auto& f : editor_.fields()) fields_->addItem(QString::fromStdString(f.caption));
  chosen_->clear();
  for (const auto& f : editor_.chosen()) chosen_->addItem(QString::fromStdString(f.caption));
  ascending_->setChecked(editor_.ascending);
  descending_->setChecked(editor_.descending);
  showing_ = false;
}

void ESortfrm::takeToggles() {
  editor_.ascending = ascending_->isChecked();
  editor_.descending = descending_->isChecked();
}

void ESortfrm::add() {
  editor_.add(fields_->currentRow());
  refresh();
}

void ESortfrm::remove() {
  editor_.remove(chosen_->currentRow());
  refresh();
}

void ESortfrm::sort() {
  takeToggles();
  editor_.applySortOrder();
}

void ESortfrm::save() {
  takeToggles();
  editor_.saveSortOrders();
}

void ESortfrm::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & Qt::ControlModifier && event->key() == Qt::Key_B) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace orvalis::ui
